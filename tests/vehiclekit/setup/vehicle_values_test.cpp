// Vehicle values that would break the simulation are stopped where they are read: a scene's
// vehicle and the shared settings file, with the file, the place and what was expected.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSettings.h"

using namespace engine;
using namespace vehiclekit;

namespace {

// Each case puts one bad field into a one-car scene and expects one of two outcomes: the load
// fails with an error, or it succeeds with the value clamped and logged.
TEST(VehicleValues, ASceneVehicleOutOfRangeIsRefusedOrClampedWithALogLine) {
    struct Case {
        const char* fields;
        const char* message;  // the load's error, or the log line of a clamp
        bool loads;
        // Defaults stand for a field the case leaves alone. The last case has to spell out 35 to
        // reach atSpeed, because the initializers are positional.
        float steer = 35, atSpeed = 130;
    };
    const Case cases[] = {
        {R"("dragCoefficient": -0.5)",
         "car.json: Car: VehicleController.dragCoefficient: expected 0 to 100, found -0.5", false},
        {R"("engineBrakeTorque": -60)",
         "VehicleController.engineBrakeTorque: expected 0 to 100000 N m, found -60", false},
        {R"("maxSteerAngle": 0)",
         "car.json: Car: VehicleController.maxSteerAngle: 0 is outside 1 to 80 degrees; using 1",
         true, 1},
        {R"("highSpeedSteerAngleAtSpeed": 0)",
         "VehicleController.highSpeedSteerAngleAtSpeed: 0 is outside 1 to 1000 km/h; using 1", true,
         35, 1},
    };
    for (const Case& c : cases) {
        World world;
        std::vector<std::string> log;
        // The sink has to be attached before the load, since the clamp line is expected from the
        // load itself.
        world.GetLog().AddSink([&](const std::string& line) { log.push_back(line); });
        const std::string scene = std::string(R"({"objects": [{"name": "Car", "components": [)") +
                                  R"({"type": "VehicleController", )" + c.fields + "}]}]}";
        SceneBuild b = world.Service<SceneManager>().Loader().LoadAdditiveText(scene, "car.json");
        // A refused scene is checked by its error alone; the steering values and the log are
        // skipped.
        if (!c.loads) {
            EXPECT_NE(b.error.find(c.message), std::string::npos) << "got: " << b.error;
            continue;
        }
        // ASSERT rather than EXPECT, because the lines below dereference the car and need a loaded
        // scene.
        ASSERT_TRUE(b.Ok()) << b.error;
        const auto* car = world.Find("Car")->GetComponent<VehicleController>();
        EXPECT_FLOAT_EQ(car->maxSteerAngle, c.steer) << c.fields;
        EXPECT_FLOAT_EQ(car->highSpeedSteerAngleAtSpeed, c.atSpeed) << c.fields;
        size_t found = 0;
        // Each comparison adds 0 or 1, so found counts matching lines. Exactly one is required: a
        // silent clamp gives 0 and a repeated message gives 2, and both fail.
        for (const std::string& line : log) found += line.find(c.message) != std::string::npos;
        EXPECT_EQ(found, 1u) << c.fields;
    }
}

TEST(VehicleValues, BadSharedSettingsNameTheFileTheFieldAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"speedUnit": "kph"})",
         "vehicle_settings.json: speedUnit: expected one of KMH, MPH, found \"kph\""},
        {R"({"speedUnit": 2})",
         "vehicle_settings.json: speedUnit: expected one of KMH, MPH, found 2"},
        {R"({"automaticGear": 1})",
         "vehicle_settings.json: automaticGear: expected true or false, found 1"},
        {R"({"exhaustFlameClips": ["a", 2]})",
         "vehicle_settings.json: exhaustFlameClips[1]: expected text, found 2"},
        {R"({"automaticgear": false})", "vehicle_settings.json: expected an object with"},
    };
    for (const Case& c : cases) {
        World world;
        VehicleSettings& s = VehicleSettings::Of(world);
        // Start from true so that the last case, whose misspelt key carries false, would show up
        // below if the key were matched without regard to case.
        s.automaticGear = true;
        std::string error = s.LoadJson(Json::parse(c.text), "vehicle_settings.json");
        // An empty error also fails here, since no expected text can be found in it, so wrongly
        // accepted data is caught too.
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
        EXPECT_TRUE(s.automaticGear) << c.text << ": nothing changes on bad data";
    }
}

}  // namespace
