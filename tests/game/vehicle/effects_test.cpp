// Exhaust flames with their lights and sound, the full-screen effects, and the road zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DriveScreenScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/PostEffectVolume.h"
#include "engine/render/VisualEffect.h"
#include "game/vehicle/CarInteractionController.h"
#include "game/vehicle/ExhaustController.h"
#include "game/vehicle/GraphicEffectsController.h"
#include "vehiclekit/control/VehicleController.h"

using namespace game;
using drivetest::FixtureWorld;

namespace {

struct Flames : FixtureWorld {
    ExhaustController& exhaust;
    vehiclekit::VehicleController& car;
    engine::VisualEffect& flame;
    Flames()
        : FixtureWorld("drive_screen.json"),
          exhaust(At<ExhaustController>("Car")),
          car(At<vehiclekit::VehicleController>("Car")),
          flame(At<engine::VisualEffect>("Car/FlameL")) {
        // The test is the only one holding the control and setting the reserve.
        Obj("Controls").SetActive(false);
        car.NoSRegenerateRate = 0;
        car.NoSConsumption = 0;
        world.RunFrames(1);
        flame.ClearEvents();
    }
    // Frames with the exhaust's own step run on the given input and reserve; the vehicle's
    // own step would change the reserve, so it is held.
    void Hold(float input, float reserve, int frames) {
        for (int i = 0; i < frames; ++i) {
            car.NoS = reserve;
            exhaust.boostInput = input;
            world.RunFrames(1);
        }
    }
    int Count(const char* event) {
        const auto& e = flame.Events();
        return int(std::count(e.begin(), e.end(), std::string(event)));
    }
    float Range() { return At<engine::Light>("Car/FlameLight").range; }
};

}  // namespace

TEST(ExhaustControllerTest, FlamesNeedMoreThanFiveOfReserve) {
    struct Case {
        float reserve;
        bool wantPlaying;
    };
    for (const Case& c : std::vector<Case>{{5.0f, false}, {5.1f, true}}) {
        SCOPED_TRACE(c.reserve);
        Flames f;
        f.car.Body()->isKinematic = true;  // standstill
        f.Hold(1, c.reserve, 3);
        EXPECT_EQ(f.exhaust.FlamePlaying(), c.wantPlaying);
        EXPECT_EQ(f.Count("OnPlay"), c.wantPlaying ? 1 : 0);
        EXPECT_EQ(f.At<engine::Animator>("Car").GetBool("NitrousActive"), c.wantPlaying);
        EXPECT_EQ(f.exhaust.FlameSource()->IsPlaying(), c.wantPlaying);
        EXPECT_EQ(f.exhaust.FlameSource()->clip, "exhaust_flame_1");
        if (c.wantPlaying) {
            EXPECT_FLOAT_EQ(f.flame.GetFloat("Nos Length"), 0);
        }
        EXPECT_EQ(f.Range() > 0, c.wantPlaying);
    }
}

TEST(ExhaustControllerTest, FlameLengthFollowsSpeedUpToItsMaximum) {
    struct Case {
        float speed, want;
    };
    for (const Case& c :
         std::vector<Case>{{0, 0}, {50, -1.5f}, {99, -2.97f}, {100, -3}, {150, -3}}) {
        SCOPED_TRACE(c.speed);
        Flames f;
        f.exhaust.boostInput = 1;
        f.car.NoS = 50;
        f.car.speed = c.speed;
        f.exhaust.Step();
        EXPECT_NEAR(f.exhaust.flameLength, c.want, 1e-4);
        EXPECT_NEAR(f.At<engine::VisualEffect>("Car/FlameR").GetFloat("Nos Length"), c.want, 1e-4);
    }
}

TEST(ExhaustControllerTest, ReleaseStopsLaterSmallInputKeepsTheStateAndLightsGrowToTheirRange) {
    Flames f;
    f.Hold(1, 50, 120);
    // Grows by 20 * 0.1 per second until it passes 3.
    EXPECT_GE(f.Range(), 3);
    EXPECT_LT(f.Range(), 3.05f);
    f.flame.ClearEvents();
    f.Hold(0.05f, 50, 30);
    EXPECT_TRUE(f.exhaust.FlamePlaying());
    EXPECT_EQ(f.Count("OnStop"), 0);
    f.Hold(0, 50, 1);
    EXPECT_EQ(f.Range(), 0);  // at once
    EXPECT_TRUE(f.exhaust.FlamePlaying());
    f.Hold(0, 50, 16);  // 0.25 s
    EXPECT_FALSE(f.exhaust.FlamePlaying());
    EXPECT_GE(f.Count("OnStop"), 1);
    EXPECT_FALSE(f.At<engine::Animator>("Car").GetBool("NitrousActive"));
    // Pressed again after the flames went out: they start once.
    f.flame.ClearEvents();
    f.Hold(1, 50, 20);
    EXPECT_EQ(f.Count("OnPlay"), 1);
    EXPECT_TRUE(f.exhaust.FlamePlaying());
}

TEST(ExhaustControllerTest, AReleaseOfAnyLengthLeavesOneStopThatANewPressCancels) {
    struct Case {
        int released;  // frames with the control let go (the delay is 15)
        int stops, plays;
    };
    for (Case c : {Case{3, 0, 0}, Case{6, 0, 0}, Case{12, 0, 0}, Case{40, 1, 1}}) {
        SCOPED_TRACE(c.released);
        Flames f;
        f.Hold(1, 50, 30);
        f.flame.ClearEvents();
        f.Hold(0, 50, c.released);
        f.Hold(1, 50, 60);  // longer than the delay: every stop started has had its time
        EXPECT_EQ(f.Count("OnStop"), c.stops);
        EXPECT_EQ(f.Count("OnPlay"), c.plays);
        EXPECT_TRUE(f.exhaust.FlamePlaying());
    }
}

TEST(GraphicEffectsControllerTest, WeightsFadeInAndOutAndStopOneStepPast) {
    FixtureWorld f("drive_screen.json");
    auto& fx = f.At<GraphicEffectsController>("GraphicController");
    auto& nitrous = f.At<engine::PostEffectVolume>("GraphicController/Nitrous");
    auto& hyper = f.At<engine::PostEffectVolume>("GraphicController/Hyper");
    fx.isNitrous = true;
    fx.Step(0.1f);
    EXPECT_TRUE(f.Shown("GraphicController/Nitrous"));
    EXPECT_FALSE(f.Shown("GraphicController/Hyper"));
    EXPECT_NEAR(nitrous.weight, 0.5f, 1e-6);
    for (int i = 0; i < 5; ++i) fx.Step(0.1f);
    EXPECT_NEAR(nitrous.weight, 1.5f, 1e-6);  // stopped one step past 1
    fx.isNitrous = false;
    fx.Step(10);  // the step is capped at 1
    EXPECT_NEAR(nitrous.weight, 0.5f, 1e-6);
    // The hyper-speed weight starts at 0 and falls one step below it, then stays.
    fx.Step(0.1f);
    fx.Step(0.1f);
    EXPECT_NEAR(hyper.weight, -0.5f, 1e-6);
    EXPECT_NEAR(fx.Interp(), -0.5f, 1e-6);
    EXPECT_TRUE(f.Shown("GraphicController/Nitrous"));  // never switched off
}

namespace {

struct Zones : FixtureWorld {
    engine::RigidBody& body;
    CarInteractionController& car;
    GraphicEffectsController& fx;
    Zones()
        : FixtureWorld("zones.json"),
          body(At<engine::RigidBody>("Car")),
          car(At<CarInteractionController>("Car")),
          fx(At<GraphicEffectsController>("GraphicController")) {}
    void Place(const char* zone) {
        engine::Vec3 p = Obj(zone).transform.Position();
        Obj("Car").transform.SetPosition(p);
    }
};

}  // namespace

TEST(CarInteractionControllerTest, BoostZonePushesOnTheWayTheCarIsGoing) {
    struct Case {
        const char* name;
        engine::Vec3 from, velocity, want;
    };
    // 90 frames of 100 N·s on 1000 kg: 9 m/s more on the way the car goes, whichever way that is.
    const Case cases[] = {
        {"south", {0, 5, -24}, {0, 0, -20}, {0, 0, -29}},
        {"north", {0, 5, -36}, {0, 0, 20}, {0, 0, 29}},
        {"west, across", {8, 5, -30}, {-20, 0, 0}, {-29, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zones z;
        z.Obj("Car").transform.SetPosition(c.from);
        z.body.SetVelocity(c.velocity);
        z.world.RunFrames(300);
        EXPECT_TRUE(engine::ApproxEqual(z.body.Velocity(), c.want, 0.3f))
            << z.body.Velocity().x << " " << z.body.Velocity().y << " " << z.body.Velocity().z;
        EXPECT_FALSE(z.car.Active());
    }
}

TEST(CarInteractionControllerTest, TwoBoostZonesOneSecondApartEndWithTheFirst) {
    Zones z;
    z.world.RunFrames(1);
    z.Place("BoostA");
    z.world.RunFrames(60);
    z.Place("BoostB");
    EXPECT_TRUE(z.car.Active());
    EXPECT_TRUE(z.fx.isHyperSpeed);
    EXPECT_TRUE(z.At<engine::Animator>("Car").GetBool("HyperSpeedActive"));
    z.world.RunFrames(33);  // 1.55 s after the first entry, 0.55 s after the second
    EXPECT_FALSE(z.car.Active());
    EXPECT_FALSE(z.fx.isHyperSpeed);
    EXPECT_FALSE(z.At<engine::Animator>("Car").GetBool("HyperSpeedActive"));
    const float speed = z.body.Velocity().z;
    EXPECT_GT(speed, 8);
    z.world.RunFrames(30);
    EXPECT_NEAR(z.body.Velocity().z, speed, 1e-3);  // no push after the end
}

TEST(CarInteractionControllerTest, ForceStopZoneBrakesWithoutTheHyperSpeedEffect) {
    Zones z;
    z.Obj("Car").transform.SetPosition({34, 5, 0});
    z.body.SetVelocity({20, 0, 0});
    z.world.RunFrames(60);
    EXPECT_EQ(z.car.Interaction(), InteractionType::ForceStop);
    EXPECT_LT(z.body.Velocity().x, 0.5f);
    EXPECT_FALSE(z.fx.isHyperSpeed);
}
