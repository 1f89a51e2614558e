// Tuning parts applied to a car: the worked example, a second application that adds nothing,
// the rules for remaps, suspensions and exhaust smoke, and the copy a level makes of a tuned car
// after the menu's part objects are gone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/GameFixture.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/TailpipeSmokeController.h"
#include "game/vehicle/TuningOptionCarManagerController.h"
#include "game/vehicle/TuningOptionController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleWheel.h"

using namespace game;

namespace {

std::string Fixture(const char* name) {
    return gametest::ReadFixture(std::string("vehicle/fixtures/") + name);
}

// A private world holding the fixture car and its parts. Loading alone does not tune the car: that
// happens in the first frames, so a test can still change parts and smoke between construction and
// RunFrames. `root` points into `world` and is valid as long as the world keeps the car.
struct TunedCar {
    engine::World world;
    engine::SceneObject* root = nullptr;

    TunedCar() {
        auto build = world.Service<engine::SceneManager>().Loader().LoadAdditiveText(
            Fixture("tuned_car.json"), "tuned_car.json");
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor. A
        // failed load therefore goes on to the lookup below.
        EXPECT_TRUE(build.Ok()) << build.error;
        root = world.Find("Car");
    }
    // Without an argument the accessors read the loaded car; the copy test passes its copy. The
    // component is dereferenced unchecked, so the object must carry one.
    TuningOptionCarManagerController& Manager(engine::SceneObject* o = nullptr) {
        return *(o ? o : root)->GetComponent<TuningOptionCarManagerController>();
    }
    vehiclekit::VehicleController& Controller(engine::SceneObject* o = nullptr) {
        return *(o ? o : root)->GetComponent<vehiclekit::VehicleController>();
    }
    CarDetailController& Detail() { return *root->GetComponent<CarDetailController>(); }
    float Mass(engine::SceneObject* o = nullptr) {
        return (o ? o : root)->GetComponent<engine::RigidBody>()->mass;
    }
    // Suspension travel in the order of `allWheels`. The tests compare the vectors with EXPECT_EQ,
    // so the wheel count and each float must match exactly.
    std::vector<float> Travel(engine::SceneObject* o = nullptr) {
        std::vector<float> t;
        for (const auto& w : Controller(o).allWheels)
            t.push_back(w->wheelCollider->suspensionDistance);
        return t;
    }
    // Replaces the fixture's own part list, so an empty `parts` means an untuned car. Call it
    // before the first frame. Order matters, since the last suspension decides, and a misspelt
    // name enters the list as a null object.
    void Fit(std::vector<const char*> parts) {
        auto& list = Manager().optiuniDeTuning;
        list.clear();
        for (const char* p : parts) list.emplace_back(world.Find(std::string("Parts/") + p));
    }
};

TEST(TuningCar, WorkedExampleAtStartAndNoPileUpOnLaterApplications) {
    TunedCar t;
    t.world.RunFrames(2);
    // The checks come before the call: pass 1 reads what the start did, passes 2 and 3 what one
    // and two further applications left.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("application " + std::to_string(run + 1));
        EXPECT_FLOAT_EQ(t.Controller().engineTorque, 420);
        EXPECT_FLOAT_EQ(t.Mass(), 1205);
        EXPECT_FLOAT_EQ(t.Controller().engineHeatRate, 1.2f);
        EXPECT_TRUE(t.Controller().useTurbo);
        EXPECT_EQ(t.Travel(), (std::vector<float>{0.1f, 0.1f}));
        t.Manager().SetOptionsOnCar();
    }
    // Both listed exhaust objects went at the start, and the smoke list with them.
    EXPECT_EQ(t.world.Find("Car/Exhaust1"), nullptr);
    EXPECT_EQ(t.world.Find("Car/Exhaust2"), nullptr);
    EXPECT_TRUE(t.Detail().evacuari.empty());
}

TEST(TuningCar, RemapSuspensionAndSmokeRules) {
    struct Case {
        const char* what;
        std::vector<const char*> parts;
        float startSize, emissionRate;  // the car's smoke before tuning
        float torque;
        std::vector<float> travel;
        float startSizeAfter, emissionRateAfter;
    };
    // The empty list shows the untuned car: torque 300, travel 0.2. The mild remap thus adds 40
    // and the aggressive one 60. Only the aggressive remap on light smoke changes the smoke, from
    // 10 and 2 to 15 and 12; at 25 and 25 it stays.
    const Case cases[] = {
        {"empty list", {}, 25, 25, 300, {0.2f, 0.2f}, 25, 25},
        {"mild remap adds its gain once", {"MildRemap"}, 25, 25, 340, {0.2f, 0.2f}, 25, 25},
        {"the last suspension decides",
         {"Suspension", "HighSuspension"},
         25,
         25,
         300,
         {0.3f, 0.3f},
         25,
         25},
        {"aggressive remap on default smoke", {"Remap"}, 25, 25, 360, {0.2f, 0.2f}, 25, 25},
        {"aggressive remap on light smoke", {"Remap"}, 10, 2, 360, {0.2f, 0.2f}, 15, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TunedCar t;
        t.Fit(c.parts);
        // Keeps the start from removing the car's exhaust objects, as it does in the worked
        // example.
        t.Manager().exhaustInstances.clear();
        t.Detail().debitStartSize = c.startSize;
        t.Detail().debitEmissionRate = c.emissionRate;
        t.world.RunFrames(2);
        EXPECT_FLOAT_EQ(t.Controller().engineTorque, c.torque);
        EXPECT_EQ(t.Travel(), c.travel);
        EXPECT_FLOAT_EQ(t.Detail().debitStartSize, c.startSizeAfter);
        EXPECT_FLOAT_EQ(t.Detail().debitEmissionRate, c.emissionRateAfter);
        // No case fits a turbo, while the worked example's parts switch it on.
        EXPECT_FALSE(t.Controller().useTurbo);
    }
}

TEST(TuningCar, ACopyMadeAfterThePartsAreGoneDrivesTuned) {
    TunedCar t;
    t.world.RunFrames(2);
    t.world.Destroy(*t.world.Find("Parts"));  // the menu unloads
    t.world.RunFrames(1);
    // `root` is already tuned when copied. The untuned torque is 300 and the parts bring it to
    // 420, so a copy that took 420 as its base would gain the difference twice.
    engine::SceneObject& copy = t.world.Copy(*t.root);
    t.world.RunFrames(2);
    EXPECT_FLOAT_EQ(t.Controller(&copy).engineTorque, 420);
    EXPECT_FLOAT_EQ(t.Mass(&copy), 1205);
    EXPECT_EQ(t.Travel(&copy), (std::vector<float>{0.1f, 0.1f}));
    auto& m = t.Manager(&copy);
    // The ids are still known although the part objects are gone, and they are compared in order.
    EXPECT_EQ(m.FittedIds(), (std::vector<int>{5, 9, 20}));
    // Applying again on the copy still starts from the untuned car.
    m.SetOptionsOnCar();
    EXPECT_FLOAT_EQ(t.Controller(&copy).engineTorque, 420);
}

TEST(TuningCar, SmokeFollowsTheEngineAndAnAggressiveRemap) {
    struct Case {
        const char* what;
        bool remap, running;
        float throttle;
        float rate, size;  // the emitter's, in particles per second and metres
    };
    // At full load the rate equals the car's emission figure and the size is a hundredth of its
    // start size: 15 gives 0.15. With the engine off the rate is 0, but the size still follows the
    // throttle.
    const Case cases[] = {
        {"engine off", false, false, 1, 0, 0.25f},
        {"idle", false, true, 0, 2, 0.05f},
        {"full load", false, true, 1, 25, 0.25f},
        {"full load after a remap on light smoke", true, true, 1, 12, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TunedCar t;
        // Both branches name the vector type because a braced list cannot be an operand of `?:`.
        t.Fit(c.remap ? std::vector<const char*>{"Remap"} : std::vector<const char*>{});
        // Car/Exhaust1 has to survive the start, as its emitter is read through an unchecked
        // pointer below.
        t.Manager().exhaustInstances.clear();
        if (c.remap) {
            // Light smoke, which the remap raises to 15 and 12 at the start; the emitter must show
            // the raised figures.
            t.Detail().debitStartSize = 10;
            t.Detail().debitEmissionRate = 2;
        }
        t.root->AddComponent<TailpipeSmokeController>();
        t.Controller().engineRunning = c.running;
        t.Controller().SetInput({c.throttle, 0, 0, 0, 0});
        t.world.RunFrames(3);
        auto* smoke = t.world.Find("Car/Exhaust1")->GetComponent<engine::ParticleEmitter>();
        EXPECT_FLOAT_EQ(smoke->emissionRate, c.rate);
        EXPECT_FLOAT_EQ(smoke->startSize, c.size);
    }
}

}  // namespace
