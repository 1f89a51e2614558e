#pragma once
// Forced induction: the turbo's boost pressure and the nitrous bottle, each adding torque.
namespace vehiclekit::powertrain {

struct ForcedInductionSettings {
    bool useTurbo = false;             // the engine has a turbo
    float maxTurboBoost = 30;          // psi at full throttle and maximum rpm
    float turboTorqueGain = 0.3f;      // extra share of torque at maxTurboBoost
    bool useNOS = true;                // the vehicle has a nitrous bottle
    float NoSConsumption = 25;         // reserve points per second while boosting
    float NoSRegenerateRate = 2;       // reserve points per second while not boosting
    float NoSTorqueMultiplier = 1.6f;  // torque factor while boosting
};

struct ForcedInductionState {
    float turboBoost = 0;   // psi
    float NoS = 100;        // nitrous reserve, 0 to 100 points
    bool boosting = false;  // nitrous is being used
};

// Steps the boost pressure and the nitrous for the throttle and the boost button (0 to 1) at
// `rpmShare` of the engine's maximum speed (0 to 1), and returns the factor on the engine's
// torque. A stopped engine builds nothing. `dt` in seconds.
float UpdateForcedInduction(const ForcedInductionSettings& s, ForcedInductionState& f,
                            bool engineRunning, float throttle, float boostButton, float rpmShare,
                            float dt);

}  // namespace vehiclekit::powertrain
