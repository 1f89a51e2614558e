// How the sedan behaves when the driver lets go: it slows down off the throttle as a real car
// does, stays where it was parked, and is put back on the road when it leaves it.
#include <algorithm>

#include "vehiclekit/VehicleFixture.h"

using namespace engine;
using namespace vehiclekit;

namespace {

struct DrivingFeelTest : VehicleFixture {};

TEST_F(DrivingFeelTest, OffTheThrottleFrom50KmhASaloonSlowsByAPlausibleAmountIn5s) {
    // Lost in five seconds, km/h. A saloon loses about 1 km/h a second to rolling resistance
    // and air at this speed alone; engine braking adds more the lower the gear.
    struct Case {
        const char* name;
        int gear;  // -1: the automatic gearbox chooses
        bool engineOff;
        float minLoss, maxLoss;
    } cases[] = {
        {"automatic", -1, false, 8, 25}, {"second gear", 1, false, 10, 25},
        {"third gear", 2, false, 7, 20}, {"top gear", 4, false, 4, 12},
        {"engine off", 2, true, 2, 8},
    };
    float loss[std::size(cases)] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        VehicleRig f;
        f.Sedan();
        for (int s = 0; s < 2000 && f.car->speed < 50; ++s) f.Drive(Throttle(1), 0.02f);
        ASSERT_GE(f.car->speed, 50) << c.name;
        if (c.gear >= 0) {
            VehicleSettings::Of(f.world).automaticGear = false;
            f.car->currentGear = c.gear;
        }
        if (c.engineOff) f.car->KillEngine();
        const float start = f.car->speed;
        f.Drive({}, 5);
        loss[i] = start - f.car->speed;
        EXPECT_GE(loss[i], c.minLoss) << c.name;
        EXPECT_LE(loss[i], c.maxLoss) << c.name;
        EXPECT_FALSE(f.car->brakingOn) << c.name;
        EXPECT_GT(f.car->ForwardSpeed(), 0) << c.name << ": engine braking never backs it up";
    }
    EXPECT_GT(loss[1], loss[2]) << "second brakes harder than third";
    EXPECT_GT(loss[2], loss[3]) << "third harder than top gear";
    EXPECT_GT(loss[3], loss[4]) << "any gear harder than no engine";
}

TEST_F(DrivingFeelTest, AVehicleAtRestWithNoThrottleStaysAtRest) {
    struct Case {
        const char* name;
        bool engineRunning;
        bool handbrake;
    } cases[] = {{"engine idling", true, false},
                 {"engine dead", false, false},
                 {"handbrake on", true, true}};
    for (const Case& c : cases) {
        VehicleRig f;
        f.Sedan();
        if (!c.engineRunning) f.car->KillEngine();
        DriverInput in;
        in.handbrake = c.handbrake ? 1.0f : 0.0f;
        f.Drive(in, 2);
        const Vec3 parked = f.Pos();
        f.Drive(in, 60);
        EXPECT_LT(glm::length(f.Pos() - parked), 0.002f) << c.name << ": moved in a minute";
        EXPECT_LT(f.car->speed, 0.01f) << c.name;
        if (!c.engineRunning) f.car->StartEngine();
        f.Drive(Throttle(0.5f), 2);
        EXPECT_GT(f.car->speed, 5) << c.name << ": the car pulls away again";
    }
}

TEST_F(DrivingFeelTest, AVehicleThatLeavesTheRoadIsPutBackWhereItLastStood) {
    enum class Mishap { ThrownUp, OverTheEdge, OnItsRoof, ShortHop, PlacedElsewhere };
    struct Case {
        const char* name;
        Mishap mishap;
        bool putBack;  // whether it must be put back where it stood
    } cases[] = {
        {"thrown high into the air", Mishap::ThrownUp, true},
        {"over the edge of the road, falling", Mishap::OverTheEdge, true},
        {"on its roof", Mishap::OnItsRoof, true},
        {"a short hop", Mishap::ShortHop, false},
        {"placed by game code somewhere lower", Mishap::PlacedElsewhere, false},
    };
    for (const Case& c : cases) {
        VehicleRig f;
        // A road 100 m long, ending in a drop, instead of the fixture's endless ground.
        f.world.Destroy(*f.world.Find("Ground"));
        PlaceGround(f.world, {40, 1, 100});
        PlaceGround(f.world, {40, 1, 40}, -30).transform.localPosition = {200, -30.5f, 0};
        f.Sedan();
        f.Drive(Throttle(0.5f), 3);
        f.Drive(Brake(), 3);
        const Vec3 stood = f.Pos();
        ASSERT_LT(stood.z, 45) << "still on the road";
        Transform& t = f.car->GetTransform();
        switch (c.mishap) {
            case Mishap::ThrownUp:
                VehicleRig::BodyOf(*f.car).SetVelocity({0, 60, 0});
                break;
            case Mishap::OverTheEdge:
                f.Drive(Throttle(1), 5);
                break;
            case Mishap::OnItsRoof:
                t.SetPositionAndRotation(stood + Vec3(0, 1.8f, 0), Euler(0, 0, 180));
                break;
            case Mishap::ShortHop:
                t.SetPosition(stood + Vec3(0, 2, 0));
                break;
            case Mishap::PlacedElsewhere:
                t.SetPosition({200, -29.7f, 0});
                break;
        }
        f.Drive({}, 8);
        EXPECT_EQ(f.car->Recoveries(), c.putBack ? 1 : 0) << c.name;
        EXPECT_GT(f.UpY(), 0.99f) << c.name << ": upright";
        EXPECT_LT(f.car->speed, 0.5f) << c.name << ": at rest";
        const Vec3 at = f.Pos();
        if (c.mishap == Mishap::PlacedElsewhere) {
            EXPECT_LT(glm::length(at - Vec3(200, -30, 0)), 1) << c.name << ": stays where put";
        } else if (c.mishap == Mishap::OverTheEdge) {
            // Where it last stood on the road: at most a second's drive before the edge.
            EXPECT_NEAR(at.y, 0, 0.05f) << c.name;
            EXPECT_GT(at.z, stood.z - 1) << c.name;
            EXPECT_LT(at.z, 50) << c.name;
        } else {
            EXPECT_LT(glm::length(at - stood), 1) << c.name << ": where it stood";
        }
    }
}

}  // namespace
