#pragma once
// The engine: its torque curve, its speed and the drag it puts on the wheels off the throttle.
#include <vector>

#include "engine/core/Math.h"

namespace vehiclekit::powertrain {

struct EngineSettings {
    float engineTorque = 300;  // N·m at the peak of the torque curve
    // (rpm, share of engineTorque), by rising rpm; straight lines between the points.
    std::vector<engine::Vec2> torqueCurve = {
        {0, 0.55f}, {1500, 0.8f}, {3500, 1.0f}, {5500, 0.92f}, {7000, 0.75f}};
    float minEngineRPM = 800;   // rpm at idle
    float maxEngineRPM = 7000;  // rpm at which the limiter cuts in
    // N·m the closed-throttle engine holds back at maxEngineRPM (friction and pumping); in
    // proportion to the engine speed below it. This is the engine braking.
    float engineBrakeTorque = 60;
};

struct EngineState {
    bool engineRunning = true;  // false once stopped or out of fuel
    float engineRPM = 0;        // rpm
};

// Share of engineTorque at `rpm` from the torque curve.
float TorqueShareAt(const EngineSettings& s, float rpm);

// Moves the engine speed toward what the wheels turn it at through the gearbox (`coupledRPM`,
// rpm). At pull-away the clutch slips and lets the engine rev above the wheels with the
// throttle (0 to 1). A stopped engine runs down to 0. `dt` in seconds.
void UpdateEngineSpeed(const EngineSettings& s, EngineState& e, float coupledRPM, float throttle,
                       float dt);

// Torque at the crank in N·m for `throttle` (0 to 1): the drive under throttle less the engine
// braking of the closed part of it, which acts while the wheels turn the engine (`coupledRPM`)
// above idle. Below zero the engine holds the car back.
float CrankTorque(const EngineSettings& s, const EngineState& e, float coupledRPM, float throttle);

}  // namespace vehiclekit::powertrain
