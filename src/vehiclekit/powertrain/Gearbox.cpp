/*
 * Turns the selected gear into a ratio between wheels and engine and decides when the automatic
 * changes it. The state sits in the caller's GearboxState, where one timer marks the pause in
 * drive and a longer one holds off the next automatic shift. Changes between forward gears go
 * through Shift, which starts both; moves into and out of reverse set the state directly and start
 * neither. ClampGear must run after the ratio list shrinks, because the ratio lookups index it
 * unchecked.
 */
#include "vehiclekit/powertrain/Gearbox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace vehiclekit::powertrain {

namespace {
constexpr float kShiftSettle = 0.5f;  // seconds after a change before the automatic shifts again
constexpr float kShiftUpThrottle = 0.05f;  // the automatic shifts up only under throttle
// Down when the gear below would still sit this far under the shift-up point.
constexpr float kShiftDownShare = 0.7f;
}  // namespace

int GearCount(const GearboxSettings& s) {
    return int(s.gearRatios.size());
}

void ClampGear(const GearboxSettings& s, GearboxState& g) {
    // An empty list still gives the valid range 0 to 0, so the gear becomes 0.
    g.currentGear = std::clamp(g.currentGear, 0, std::max(GearCount(s) - 1, 0));
}

float OverallRatio(const GearboxSettings& s, const GearboxState& g) {
    const float gear = g.reverse
                           ? s.reverseGearRatio
                           : (s.gearRatios.empty() ? 1.0f : s.gearRatios[size_t(g.currentGear)]);
    return gear * s.finalDriveRatio;
}

bool Shifting(const GearboxState& g) {
    return g.shiftTimer > 0;
}

void Shift(const GearboxSettings& s, GearboxState& g, int gear) {
    gear = std::clamp(gear, 0, std::max(GearCount(s) - 1, 0));
    if (gear == g.currentGear) return;
    g.currentGear = gear;
    g.shiftTimer = s.gearShiftingDelay;
    g.shiftCooldown = s.gearShiftingDelay + kShiftSettle;
}

void ShiftUp(const GearboxSettings& s, GearboxState& g) {
    if (g.reverse) {
        g.reverse = false;
        g.currentGear = 0;
        return;
    }
    Shift(s, g, g.currentGear + 1);
}

void ShiftDown(const GearboxSettings& s, GearboxState& g) {
    if (g.reverse) return;
    if (g.currentGear == 0) {
        g.reverse = true;
        return;
    }
    Shift(s, g, g.currentGear - 1);
}

void UpdateAutoReverse(GearboxState& g, bool allowed, float forwardSpeed, float throttle,
                       float brake, float dt) {
    constexpr float kStandstill = 0.5f;     // m/s
    constexpr float kPressed = 0.1f;        // pedal travel that counts as pressed
    constexpr float kHoldToReverse = 0.3f;  // seconds
    if (!g.reverse && allowed && forwardSpeed < kStandstill && brake > kPressed &&
        throttle < kPressed) {
        // The hold must be unbroken: a call that fails the conditions sets the count back to zero.
        g.reverseHold += dt;
        if (g.reverseHold >= kHoldToReverse) {
            g.reverse = true;
            g.currentGear = 0;
        }
    } else {
        g.reverseHold = 0;
    }
    if (g.reverse && forwardSpeed > -kStandstill && throttle > kPressed && brake < kPressed)
        g.reverse = false;
}

float ShiftUpRPM(const GearboxSettings& s, float maxRPM) {
    // With the default threshold and 7000 rpm: 7000 * (0.5 + 0.45 * 0.6) = 5390.
    return maxRPM * (0.5f + 0.45f * engine::Clamp01(s.gearShiftingThreshold));
}

void UpdateGearbox(const GearboxSettings& s, GearboxState& g, bool automatic, float maxRPM,
                   float wheelRPM, float throttle, float dt) {
    g.shiftTimer = std::max(g.shiftTimer - dt, 0.0f);
    g.shiftCooldown = std::max(g.shiftCooldown - dt, 0.0f);
    if (!automatic || g.reverse || s.gearRatios.empty() || g.shiftCooldown > 0) return;
    const float upRPM = ShiftUpRPM(s, maxRPM);
    // Shift points follow wheel speed, so an engine revving on a slipping clutch causes no
    // upshift.
    const float wheel = std::abs(wheelRPM) * s.finalDriveRatio;
    if (wheel * s.gearRatios[size_t(g.currentGear)] >= upRPM && g.currentGear + 1 < GearCount(s) &&
        throttle > kShiftUpThrottle) {
        Shift(s, g, g.currentGear + 1);
        return;
    }
    // With an up point of 5390 rpm, this waits until the gear below would turn under 3773, so a
    // fresh upshift is not undone at once.
    if (g.currentGear > 0 &&
        wheel * s.gearRatios[size_t(g.currentGear - 1)] < upRPM * kShiftDownShare)
        Shift(s, g, g.currentGear - 1);
}

}  // namespace vehiclekit::powertrain
