// The powertrain parts on their own: crank torque with engine braking, the automatic's choice
// of gear.
#include <gtest/gtest.h>

#include "vehiclekit/powertrain/Engine.h"
#include "vehiclekit/powertrain/Gearbox.h"

using namespace vehiclekit::powertrain;

namespace {

// Each case starts from a fresh engine state, so no result depends on the row before it. The
// expected figures combine drive torque with drag that grows with speed and with how far the
// throttle is closed: at 3500 of 7000 rpm the full 70 becomes 35, and half throttle leaves 17.5 of
// it to take from 150. Past 7000 the drag stays at 70, and below the 800 idle it is zero.
TEST(EngineTest, CrankTorqueDrivesUnderThrottleAndBrakesInProportionToEngineSpeedAboveIdle) {
    EngineSettings s;
    s.engineTorque = 300;
    s.torqueCurve = {{0, 1}, {7000, 1}};  // flat, so the numbers are easy to follow
    s.minEngineRPM = 800;
    s.maxEngineRPM = 7000;
    s.engineBrakeTorque = 70;
    struct Case {
        const char* name;
        bool running;
        float coupledRPM, throttle;
        float torque;  // N·m at the crank
    } cases[] = {
        {"full throttle", true, 3500, 1, 300},
        {"half throttle drives less the closed half's drag", true, 3500, 0.5f, 150 - 17.5f},
        {"closed at half the maximum speed", true, 3500, 0, -35},
        {"closed at the maximum speed", true, 7000, 0, -70},
        {"closed, overrevved by the wheels", true, 9000, 0, -70},
        {"closed below idle: the clutch is open", true, 600, 0, 0},
        {"a stopped engine neither drives nor brakes", false, 3500, 1, 0},
    };
    for (const Case& c : cases) {
        EngineState e;
        e.engineRunning = c.running;
        e.engineRPM = c.coupledRPM;
        EXPECT_NEAR(CrankTorque(s, e, c.coupledRPM, c.throttle), c.torque, 1e-3f) << c.name;
    }
}

TEST(GearboxTest, TheAutomaticShiftsUpUnderThrottleAtItsPointAndDownWellBelowIt) {
    GearboxSettings s;  // ratios 3.6 2.2 1.5 1.15 0.92, final drive 4.3
    const float maxRPM = 7000;
    const float up = ShiftUpRPM(s, maxRPM);
    // With these numbers the point is 7000 * 0.77 = 5390 rpm.
    ASSERT_NEAR(up, 7000 * (0.5f + 0.45f * 0.6f), 1e-2f);
    struct Case {
        const char* name;
        int gear;
        float engineRPMInGear;  // what the wheels turn the engine at in `gear`
        float throttle;
        int after;
    } cases[] = {
        {"at the shift point under throttle", 0, up + 10, 1, 1},
        {"at the shift point off the throttle", 0, up + 10, 0, 0},
        {"short of the shift point", 0, up - 200, 1, 0},
        {"top gear has nowhere to go", 4, up + 500, 1, 4},
        {"the gear below would rev low: down", 2, 1500, 0, 1},
        {"the gear below would rev near the point: stays", 2, 2800, 0, 2},
    };
    for (const Case& c : cases) {
        GearboxState g;
        g.currentGear = c.gear;
        // UpdateGearbox takes wheel speed, so the engine speed is divided back through both
        // ratios. In gear 0, 5400 rpm at the engine is 5400 / (3.6 * 4.3), about 349 rpm at the
        // wheels.
        const float wheelRPM =
            c.engineRPMInGear / (s.gearRatios[size_t(c.gear)] * s.finalDriveRatio);
        UpdateGearbox(s, g, true, maxRPM, wheelRPM, c.throttle, 0.02f);
        EXPECT_EQ(g.currentGear, c.after) << c.name;
        // A manual gearbox never shifts by itself.
        GearboxState manual;
        manual.currentGear = c.gear;
        UpdateGearbox(s, manual, false, maxRPM, wheelRPM, c.throttle, 0.02f);
        EXPECT_EQ(manual.currentGear, c.gear) << c.name;
    }
}

TEST(GearboxTest, ChangesWaitForTheLastToSettle) {
    GearboxSettings s;
    GearboxState g;
    const float wheelRPM = 10000;  // far past every shift point
    UpdateGearbox(s, g, true, 7000, wheelRPM, 1, 0.02f);
    EXPECT_EQ(g.currentGear, 1);
    // The gear number moves in the same call that starts the change, while the gearbox still
    // counts as shifting.
    EXPECT_TRUE(Shifting(g));
    int steps = 0;
    // The cap ends the loop if the second change never comes.
    while (g.currentGear == 1 && steps < 1000) {
        UpdateGearbox(s, g, true, 7000, wheelRPM, 1, 0.02f);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, s.gearShiftingDelay + 0.5f, 0.03f) << "one gear at a time";
}

}  // namespace
