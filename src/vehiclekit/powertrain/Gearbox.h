#pragma once
// The gearbox: forward gears, reverse, final drive, and the automatic's shifting.
#include <vector>

namespace vehiclekit::powertrain {

struct GearboxSettings {
    // Forward gears from first: engine turns per gearbox output turn.
    std::vector<float> gearRatios = {3.6f, 2.2f, 1.5f, 1.15f, 0.92f};
    float reverseGearRatio = 3.4f;  // engine turns per output turn in reverse
    float finalDriveRatio = 4.3f;   // output turns per wheel turn
    // How late the automatic gearbox shifts up, 0 to 1: from half of the engine's maximum rpm
    // at 0 to 95 % of it at 1 (more is taken as 1). Sport modes raise it.
    float gearShiftingThreshold = 0.6f;
    float gearShiftingDelay = 0.25f;  // seconds without drive while a gear changes
};

struct GearboxState {
    int currentGear = 0;      // 0 is first gear
    bool reverse = false;     // reverse gear selected
    float shiftTimer = 0;     // seconds left of the current gear change
    float shiftCooldown = 0;  // seconds before the automatic may shift again
    float reverseHold = 0;    // seconds the brake has been held at a standstill
};

int GearCount(const GearboxSettings& s);
// Keeps the gear inside the gearbox; scene data or game code may have shortened it.
void ClampGear(const GearboxSettings& s, GearboxState& g);
// Engine turns per wheel turn in the selected gear.
float OverallRatio(const GearboxSettings& s, const GearboxState& g);
bool Shifting(const GearboxState& g);

// Selects `gear` (clamped), with a pause in the drive while it changes.
void Shift(const GearboxSettings& s, GearboxState& g, int gear);
// Up a gear, or from reverse into first.
void ShiftUp(const GearboxSettings& s, GearboxState& g);
// Down a gear, or from first into reverse.
void ShiftDown(const GearboxSettings& s, GearboxState& g);

// The automatic's reverse: holding the brake (0 to 1) at a standstill selects it, the
// accelerator at a standstill leaves it. `forwardSpeed` in m/s along the heading, `dt` in s.
void UpdateAutoReverse(GearboxState& g, bool allowed, float forwardSpeed, float throttle,
                       float brake, float dt);

// Engine speed, rpm, at which the automatic shifts up for an engine that tops out at `maxRPM`.
float ShiftUpRPM(const GearboxSettings& s, float maxRPM);
// Counts down the gear change and lets the automatic pick the gear for the driven wheels'
// speed (`wheelRPM`, rpm) and the throttle (0 to 1). `dt` in seconds.
void UpdateGearbox(const GearboxSettings& s, GearboxState& g, bool automatic, float maxRPM,
                   float wheelRPM, float throttle, float dt);

}  // namespace vehiclekit::powertrain
