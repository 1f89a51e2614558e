// How the sedan drives: top speed, brakes, gearbox, fuel, heat, turbo, nitrous, steering,
// suspension and damage.
#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelCollider.h"
#include "vehiclekit/VehicleFixture.h"

using namespace engine;
using namespace vehiclekit;

namespace {

// Drives catalogue vehicles through simulated seconds and checks the speed, pose, gear, fuel and
// heat they end up with. Sedan() has to come first, since it sets the pointer that Drive uses, and
// it lets the springs settle for a second. Drive hands over its input once and then steps 0.02 s
// at a time, so a callback may replace that input midway and the next call carries on from the
// speed reached. Tests that compare settings build a new VehicleRig for each case, so no speed,
// fuel or heat carries over.
struct DrivingTest : VehicleFixture {};

TEST_F(DrivingTest, RestsLevelOnItsSprings) {
    Sedan();
    Seconds(2);
    EXPECT_NEAR(Pos().y, 0, 0.03f);
    EXPECT_GT(UpY(), 0.999f);
    EXPECT_LT(car->speed, 0.1f);
    for (auto& w : car->allWheels) {
        EXPECT_TRUE(w->wheelCollider->IsGrounded());
        // The model sits on its wheel, a radius above the ground.
        EXPECT_NEAR(w->wheelModel->transform.Position().y, w->wheelCollider->radius, 0.02f);
    }
}

TEST_F(DrivingTest, AcceleratesToSteadyTopSpeedAndBrakesToAStop) {
    Sedan();
    // UpY is the cosine of the tilt from upright, so it starts at its greatest value, 1, and the
    // callback keeps the lowest. The 0.99 below allows a lean of about 8 degrees at any step, not
    // just at the end.
    float lowest = 1;
    Drive(Throttle(1), 28, [&] { lowest = std::min(lowest, UpY()); });
    const float at28 = car->speed;
    Drive(Throttle(1), 4);
    EXPECT_NEAR(car->speed, at28, 1.5f) << "top speed is steady";
    EXPECT_NEAR(car->speed, car->maxSpeed, 4);
    EXPECT_GT(lowest, 0.99f) << "stays flat on its wheels";
    EXPECT_LT(std::abs(Pos().x), 0.01f * Pos().z) << "runs straight";

    const float startZ = Pos().z;
    int steps = 0;
    // Counts the steps still above 0.5 instead of timing the whole ten seconds. At 0.02 s a step,
    // the limits below mean fewer than 350 steps and more than 175.
    Drive(Brake(), 10, [&] { steps += car->speed > 0.5f ? 1 : 0; });
    EXPECT_LT(car->speed, 0.5f);
    EXPECT_LT(steps * 0.02f, 7) << "stops from top speed within seven seconds";
    EXPECT_GT(steps * 0.02f, 3.5f) << "not quicker than the tyres allow";
    const float stoppedZ = Pos().z;
    Drive(Brake(), 2);
    EXPECT_NEAR(Pos().z, stoppedZ, 0.05f) << "held by the brakes";
    EXPECT_GT(stoppedZ, startZ + 50);
    EXPECT_TRUE(car->brakingOn);
}

TEST_F(DrivingTest, BrakesHoldItOnASlope) {
    SceneObject& ramp = world.CreateObject("Ramp");
    ramp.transform.localPosition = {0, 0, 8};
    MeshCollider& mesh = ramp.AddComponent<MeshCollider>();
    mesh.builtInMesh = "ramp";
    mesh.size = {6, 2, 20};  // a climb of about 5.7 degrees
    Sedan();
    Drive(Throttle(0.4f), 30, [&] {
        // Drive sets the throttle only before its first step, so the brake set here stays on for
        // the rest of the 30 seconds, even if the car slid back below this mark.
        if (Pos().z > 16) car->SetInput(Brake());
    });
    ASSERT_GT(Pos().z, 15) << "climbed onto the ramp";
    WheelHit hit;
    ASSERT_TRUE(car->allWheels[0]->wheelCollider->GetGroundHit(hit));
    // The wheel must stand on the mesh and not on the flat ground. The angle checked next is the
    // slope of 2 m over 20 m, atan(0.1), or 5.7 degrees.
    EXPECT_EQ(hit.collider.Get(), &mesh);
    EXPECT_NEAR(Angle(hit.normal, axis::Up), 5.7f, 0.3f);
    EXPECT_GT(hit.force, 1000);
    const Vec3 held = Pos();
    Drive(Brake(), 3);
    EXPECT_LT(glm::length(Pos() - held), 0.05f) << "does not creep back down";
    Drive(Throttle(0), 3);
    EXPECT_LT(Pos().z, held.z - 0.5f) << "rolls back once the brake is off";
}

TEST_F(DrivingTest, CoastingSlowsDown) {
    Sedan();
    Drive(Throttle(1), 6);
    const float fast = car->speed;
    Drive(Throttle(0), 6);
    EXPECT_LT(car->speed, fast - 5);
    EXPECT_FALSE(car->brakingOn);
}

TEST_F(DrivingTest, AutomaticGearboxShiftsUpUnderThrottleAndDownWhenBraking) {
    Sedan();
    // Begins with the gear at rest and grows only on a change, so the comparison catches a skipped
    // gear and also hunting such as 1, 2, 1, 2.
    std::vector<int> up{car->currentGear};
    Drive(Throttle(1), 25, [&] {
        if (car->currentGear != up.back()) up.push_back(car->currentGear);
    });
    EXPECT_EQ(up, (std::vector<int>{0, 1, 2, 3, 4})) << "one gear at a time, all the way up";
    EXPECT_LE(car->engineRPM, car->maxEngineRPM);
    std::vector<int> down{car->currentGear};
    Drive(Brake(), 8, [&] {
        if (car->currentGear != down.back()) down.push_back(car->currentGear);
    });
    EXPECT_EQ(down.back(), 0);
    // Read backwards, the list must not fall: 4, 3, 1, 0 would pass, as a skipped gear is allowed
    // here, while 4, 3, 4 would fail.
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend())) << "only down while braking";
    // Brake() leaves autoReverse off, so holding the pedal at a standstill must not lead on from
    // first into reverse.
    EXPECT_FALSE(car->reverse);
}

TEST_F(DrivingTest, AHigherShiftingThresholdShiftsLater) {
    // Sport modes double the threshold; the gearbox must still shift, only later.
    const float thresholds[] = {0.3f, 0.6f, 1.2f};
    // Zero means not shifted yet; the callback writes only while it is zero, so a later return to
    // gear 1 does not replace the first reading.
    float firstShiftSpeed[3] = {};
    for (int i = 0; i < 3; ++i) {
        VehicleRig f;
        f.Sedan();
        f.car->gearShiftingThreshold = thresholds[i];
        f.Drive(Throttle(1), 20, [&] {
            if (f.car->currentGear == 1 && firstShiftSpeed[i] == 0)
                firstShiftSpeed[i] = f.car->speed;
        });
        EXPECT_GE(f.car->currentGear, 3) << thresholds[i];
        EXPECT_LT(f.car->engineRPM, f.car->maxEngineRPM) << thresholds[i];
    }
    EXPECT_LT(firstShiftSpeed[0], firstShiftSpeed[1]);
    EXPECT_LT(firstShiftSpeed[1], firstShiftSpeed[2]);
}

TEST_F(DrivingTest, HoldingTheBrakeAtAStandstillSelectsReverse) {
    Sedan();
    Drive(Brake(true), 1);
    EXPECT_TRUE(car->reverse);
    Drive(Brake(true), 3);  // the brake pedal now drives backwards
    EXPECT_LT(car->ForwardSpeed(), -2);
    EXPECT_LE(car->speed, car->maxReverseSpeed + 2);
    Drive(Throttle(1), 4);  // the accelerator brakes, then goes forward again
    EXPECT_FALSE(car->reverse);
    EXPECT_GT(car->ForwardSpeed(), 1);
}

TEST_F(DrivingTest, ManualGearboxHoldsItsGearUntilShifted) {
    VehicleSettings::Of(world).automaticGear = false;
    Sedan();
    Drive(Throttle(1), 6);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_GT(car->engineRPM, car->maxEngineRPM * 0.95f) << "on the limiter in first";
    const float inFirst = car->speed;
    car->GearShiftUp();
    car->GearShiftUp();
    EXPECT_EQ(car->currentGear, 2);
    Drive(Throttle(1), 6);
    EXPECT_GT(car->speed, inFirst + 15);
    // Down through the gears to reverse.
    car->GearShiftDown();
    car->GearShiftDown();
    car->GearShiftDown();
    // The three calls went from 2 to 1, to 0 and to reverse with no step in between, so the car is
    // still rolling forward here. The braking that follows takes that speed off before the
    // accelerator drives it backwards.
    EXPECT_TRUE(car->reverse);
    Drive(Brake(), 8);
    Drive(Throttle(0.6f), 4);
    EXPECT_LT(car->ForwardSpeed(), -2) << "reverse drives backwards on the accelerator";
    car->GearShiftUp();
    EXPECT_FALSE(car->reverse);
    EXPECT_EQ(car->currentGear, 0);
}

TEST_F(DrivingTest, GearButtonsShiftOncePerPress) {
    VehicleSettings::Of(world).automaticGear = false;
    Sedan();
    DriverInput in;
    in.gearUp = true;
    // Half a second is 25 steps with the button down, yet the gear may rise only from 0 to 1.
    Drive(in, 0.5f);  // held for many steps
    EXPECT_EQ(car->currentGear, 1);
    // The release makes the next hold a new press; without it the gear would stay at 1.
    Drive({}, 0.1f);
    Drive(in, 0.1f);
    EXPECT_EQ(car->currentGear, 2);
}

TEST_F(DrivingTest, AnEmptyTankStopsTheEngine) {
    Sedan();
    car->fuelTank = 0.05f;
    car->fuelConsumptionRate = 0.05f;  // about two seconds at full load
    Drive(Throttle(1), 6);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelTank, 0);
    const float coasting = car->speed;
    Drive(Throttle(1), 4);
    EXPECT_LT(car->speed, coasting) << "no drive without an engine";
    EXPECT_LT(car->engineRPM, 1);
    car->StartEngine();
    EXPECT_FALSE(car->engineRunning) << "an empty tank does not start";
    car->fuelTank = 10;
    car->StartEngine();
    EXPECT_TRUE(car->engineRunning);
}

TEST_F(DrivingTest, FuelIsUsedFasterUnderLoad) {
    Sedan();
    const float full = car->fuelTank;
    Drive(Throttle(0), 10);
    const float idleUse = full - car->fuelTank;
    Drive(Throttle(1), 10);
    // Takes off what idling used, which leaves the second ten seconds alone. From 50, with 49 left
    // after idling and 40 at the end, idleUse is 1 and loadUse 9.
    const float loadUse = full - idleUse - car->fuelTank;
    EXPECT_GT(idleUse, 0);
    EXPECT_GT(loadUse, idleUse * 5);
}

TEST_F(DrivingTest, EngineHeatRisesUnderLoadAtItsRateAndCoolsAtIdle) {
    struct Case {
        float heatRate;
    } cases[] = {{1.0f}, {2.0f}};
    float rise[2] = {};
    for (int i = 0; i < 2; ++i) {
        VehicleRig f;
        f.Sedan();
        f.car->engineHeatRate = cases[i].heatRate;
        const float cold = f.car->engineHeat;
        f.Drive(Throttle(1), 15);
        rise[i] = f.car->engineHeat - cold;
        const float hot = f.car->engineHeat;
        f.Drive(Brake(), 2);
        f.Drive(Throttle(0), 20);
        EXPECT_LT(f.car->engineHeat, hot) << "cools at idle";
        EXPECT_GE(f.car->engineHeat, f.car->ambientTemperature);
    }
    EXPECT_GT(rise[0], 5);
    // The second rise may miss twice the first by a quarter of the first: if that was 20, it must
    // lie between 35 and 45.
    EXPECT_NEAR(rise[1], 2 * rise[0], 0.25f * rise[0]) << "the rate scales the rise";
}

TEST_F(DrivingTest, TurboBuildsBoostAndPower) {
    // Gains from 90 km/h or so, in third gear, where the tyres grip all the engine gives.
    float gains[2];
    for (bool turbo : {false, true}) {
        VehicleRig f;
        f.Sedan();
        f.Drive(Throttle(1), 7);
        // Set only after the run-up, which is the same in both runs, so the measured five seconds
        // start from equal speeds.
        f.car->useTurbo = turbo;
        const float before = f.car->speed;
        f.Drive(Throttle(1), 5);
        if (turbo) {
            EXPECT_GT(f.car->turboBoost, 10);
        } else {
            EXPECT_EQ(f.car->turboBoost, 0);
        }
        // The bool is the index: false fills gains[0] and true gains[1].
        gains[turbo] = f.car->speed - before;
        f.Drive(Throttle(0), 3);
        EXPECT_LT(f.car->turboBoost, 1) << "pressure falls off the throttle";
    }
    EXPECT_GT(gains[1], gains[0] * 1.1f);
}

TEST_F(DrivingTest, NitrousDrainsWhileBoostingAndRefillsSlowly) {
    float gains[2];
    for (bool boost : {false, true}) {
        VehicleRig f;
        f.Sedan();
        f.Drive(Throttle(1), 7);
        DriverInput in = Throttle(1);
        in.boost = boost ? 1.0f : 0.0f;
        const float before = f.car->speed;
        f.Drive(in, 2);
        gains[boost] = f.car->speed - before;
        if (boost) {
            EXPECT_TRUE(f.car->Boosting());
            // The reserve starts at 100 and drains by NoSConsumption a second; at a rate of 25,
            // two seconds would leave 50.
            EXPECT_NEAR(f.car->NoS, 100 - 2 * f.car->NoSConsumption, 2);
            f.Drive(in, 3);  // runs dry after four seconds
            EXPECT_LT(f.car->NoS, 5);
            EXPECT_FALSE(f.car->Boosting()) << "an empty reserve gives nothing";
            const float dry = f.car->NoS;
            f.Drive(Throttle(1), 5);
            EXPECT_NEAR(f.car->NoS, dry + 5 * f.car->NoSRegenerateRate, 0.5f);
        } else {
            EXPECT_EQ(f.car->NoS, 100);
        }
    }
    EXPECT_GT(gains[1], gains[0] * 1.2f);
}

TEST_F(DrivingTest, SteeringTurnsTowardItsSideWithoutRollingOver) {
    struct Case {
        float steer;
        float sign;  // of the x it drifts to and of the yaw change
    } cases[] = {{1, 1}, {-1, -1}, {0.3f, 1}};
    for (const Case& c : cases) {
        VehicleRig f;
        f.Sedan();
        f.Drive(Throttle(0.5f), 4);  // town speed
        float lowest = 1, fastest = 0;
        f.Drive(Throttle(0.5f, c.steer), 2, [&] {
            lowest = std::min(lowest, f.UpY());
            fastest = std::max(fastest, f.car->speed);
        });
        // Multiplying by the sign lets one bound serve both sides: x = -5 with sign -1 gives 5 and
        // passes, while a drift to the wrong side comes out negative.
        EXPECT_GT(f.Pos().x * c.sign, 2) << c.steer;
        // The yaw has to be wrapped around zero first: a left turn read as 330 degrees becomes -30
        // and, times -1, 30.
        EXPECT_GT(WrapAngle(f.car->GetTransform().EulerAngles().y) * c.sign, 20) << c.steer;
        EXPECT_GT(lowest, 0.95f) << "keeps its wheels down, steer " << c.steer;
        EXPECT_GT(fastest, 30) << "the turn was taken at town speed";
    }
}

TEST_F(DrivingTest, SteeringRangeNarrowsWithSpeed) {
    Sedan();
    Drive(Throttle(0, 1), 1);
    const float parked = car->allWheels[0]->wheelCollider->steerAngle;
    EXPECT_NEAR(parked, car->maxSteerAngle, 0.5f);
    EXPECT_EQ(car->allWheels[2]->wheelCollider->steerAngle, 0) << "rear wheels do not steer";
    Drive(Throttle(1), 12);
    Drive(Throttle(0.2f, 1), 1);
    EXPECT_LT(car->allWheels[0]->wheelCollider->steerAngle, parked * 0.6f);
    EXPECT_GT(UpY(), 0.9f);
}

TEST_F(DrivingTest, SuspensionDistanceSetsRideHeight) {
    float heights[3];
    const float distances[] = {0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        VehicleRig f;
        SedanParams p;
        p.suspensionDistance = distances[i];
        f.Sedan(p);
        f.Seconds(2);
        heights[i] = f.Pos().y;
    }
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
    // Ride height follows the suspension distance one for one: 0.3 less 0.1 gives 0.2, within 2
    // cm.
    EXPECT_NEAR(heights[2] - heights[0], 0.2f, 0.02f);
}

TEST_F(DrivingTest, HardKnocksDamageTheBodyUnlessSwitchedOff) {
    for (bool useDamage : {true, false}) {
        VehicleRig f;
        SceneObject& wall = f.world.CreateObject("Wall");
        wall.transform.localPosition = {0, 1, 40};
        // With its centre at z = 40 and 1 m of thickness, the near face is at 39.5; 2 m high
        // around y = 1, it stands on the ground.
        wall.AddComponent<BoxCollider>().size = {10, 2, 1};
        f.Sedan();
        f.car->useDamage = useDamage;
        f.Drive(Throttle(1), 6);
        if (useDamage) {
            EXPECT_GT(f.car->damage, 0.1f);
        } else {
            EXPECT_EQ(f.car->damage, 0);
        }
        EXPECT_LT(f.Pos().z, 40) << "the wall stops it";
    }
}

TEST_F(DrivingTest, DrivenWheelsFollowTheDriveLayout) {
    struct Case {
        DriveType drive;
        bool front, rear;
    } cases[] = {{DriveType::Front, true, false},
                 {DriveType::Rear, false, true},
                 {DriveType::All, true, true}};
    for (const Case& c : cases) {
        VehicleRig f;
        SedanParams p;
        p.drive = c.drive;
        f.Sedan(p);
        f.Drive(Throttle(1), 0.5f);
        // Wheel 0 is at the front and wheel 3 at the rear. Comparing with the expected bool also
        // fails an axle that gets torque when it should have none.
        EXPECT_EQ(f.car->allWheels[0]->wheelCollider->motorTorque > 0, c.front);
        EXPECT_EQ(f.car->allWheels[3]->wheelCollider->motorTorque > 0, c.rear);
        EXPECT_GT(f.car->speed, 5);
    }
}

}  // namespace
