// The driving steps of the test script language.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptSteps.h"
#include "engine/scene/World.h"
#include "vehiclekit/VehicleFixture.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

using namespace engine;
using namespace vehiclekit;

namespace {

// Runs script steps by name in a world that holds the test ground, and checks both what they do to
// the vehicles and the error text they leave. The constructor loads the scene, so each test starts
// from a fresh world. Run looks a step up, gives it a context of its own and turns the outcome
// into a string, empty for success. Whatever one step hands to the next, such as the player
// vehicle or the script input, therefore has to live in the world.
struct ScriptStepsTest : ::testing::Test {
    World world;
    ScriptStepsTest() {
        SceneLoader& loader = world.Service<SceneManager>().Loader();
        loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        SceneBuild b = LoadPackageScene(world, "scenes/testground.json");
        // An ASSERT macro returns from its function, which a constructor does not allow, so a
        // failed load is recorded here and the test body still runs.
        EXPECT_TRUE(b.Ok()) << b.error;
    }
    std::string Run(const char* step, std::vector<std::string> args) {
        const ScriptStepInfo* info = ScriptSteps::Find(step);
        if (!info) return "missing step";
        ScriptContext ctx{world, std::move(args), {}, 0};
        return info->run(ctx) ? "" : ctx.error;
    }
};

TEST_F(ScriptStepsTest, SpawnDriveAndAutopilot) {
    EXPECT_EQ(Run("spawn", {"Taxi", "0", "0", "-20", "0"}), "");
    VehicleController* taxi = VehicleSceneManager::Of(world).activePlayerVehicle.Get();
    ASSERT_NE(taxi, nullptr);
    EXPECT_EQ(taxi->Object().Name(), "Taxi");
    EXPECT_TRUE(taxi->canControl);

    EXPECT_EQ(Run("drive", {"1", "0", "0"}), "");
    world.RunFrames(120);
    EXPECT_GT(taxi->speed, 20);
    EXPECT_EQ(Run("drive", {"off"}), "");
    EXPECT_FALSE(VehicleInput::Of(world).HasScriptInput());

    EXPECT_EQ(Run("autopilot", {"player", "10", "0", "40"}), "");
    Autopilot* pilot = taxi->GetComponent<Autopilot>();
    ASSERT_NE(pilot, nullptr);
    // Up to 2400 frames, 40 s at 60 frames a second; the loop has no early exit, so the car must
    // also still be there at the end.
    world.RunFrames(60 * 40);
    EXPECT_TRUE(pilot->Arrived());
    // The distance includes height, so a car off the ground would fail too.
    EXPECT_LT(glm::length(taxi->GetTransform().Position() - Vec3(10, 0, 40)), 0.6f);
    EXPECT_EQ(Run("autopilot", {"player", "off"}), "");
    EXPECT_FALSE(pilot->Driving());
}

TEST_F(ScriptStepsTest, BadStepsSayWhatIsWrong) {
    struct Case {
        const char* step;
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {"drive", {"1"}, "usage: drive"},
        {"drive", {"fast", "0", "0"}, "expected a number, not \"fast\""},
        {"autopilot", {"Nowhere", "1", "2", "3"}, "no vehicle at \"Nowhere\""},
        {"autopilot", {"player", "1"}, "usage: autopilot"},
        {"spawn", {"Bus", "0", "0", "0"}, "no vehicle template \"Bus\""},
        {"spawn", {"Sedan", "0", "x", "0"}, "expected a number, not \"x\""},
        {"drive", {"nan", "0", "0"}, "expected a number, not \"nan\""},
        {"drive", {"1", "0", "-inf"}, "expected a number, not \"-inf\""},
        {"spawn", {"Sedan", "nan", "0", "inf", "0"}, "expected a number, not \"nan\""},
        {"spawn", {"Sedan", "0", "0", "0", "1e39"}, "expected a number, not \"1e39\""},
    };
    for (const Case& c : cases) {
        std::string error = Run(c.step, c.args);
        // A match anywhere in the text is enough, so "usage: drive" also accepts a longer usage
        // line.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.step << ": " << error;
    }
    // With a player vehicle, so that only the numbers are wrong.
    ASSERT_EQ(Run("spawn", {"Sedan", "0", "0", "0"}), "");
    // Two arguments are bad here; the error names the first.
    EXPECT_EQ(Run("autopilot", {"player", "nan", "0", "inf"}), "expected a number, not \"nan\"");
    EXPECT_EQ(Run("autopilot", {"player", "0", "0", "inf"}), "expected a number, not \"inf\"");
    EXPECT_EQ(Run("expect-near", {"player", "0", "0", "0", "nan"}),
              "expected a number, not \"nan\"");
}

}  // namespace
