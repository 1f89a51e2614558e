#include "vehiclekit/powertrain/ForcedInduction.h"

#include <algorithm>

#include "engine/core/Math.h"

namespace vehiclekit::powertrain {

namespace {
constexpr float kBoostRise = 1.5f;  // shares of maxTurboBoost per second while spooling up
constexpr float kBoostFall = 3.0f;  // and while venting: pressure falls off quicker
constexpr float kPressed = 0.1f;    // boost button travel that counts as pressed
constexpr float kThrottleOn = 0.05f;
// Once the reserve has run dry it must refill a little before it boosts again, or a held
// button would stutter on every drop that comes back.
constexpr float kNoSRestart = 5;  // reserve points
constexpr float kNoSFull = 100;   // reserve points
}  // namespace

float UpdateForcedInduction(const ForcedInductionSettings& s, ForcedInductionState& f,
                            bool engineRunning, float throttle, float boostButton, float rpmShare,
                            float dt) {
    float factor = 1;
    if (engineRunning) {
        // Pressure builds with throttle and revs.
        const float target =
            s.useTurbo ? s.maxTurboBoost * throttle * engine::Clamp01(rpmShare) : 0;
        const float rate = s.maxTurboBoost * (target > f.turboBoost ? kBoostRise : kBoostFall);
        f.turboBoost = engine::MoveTowards(f.turboBoost, target, rate * dt);
        if (s.maxTurboBoost > 0) factor *= 1 + s.turboTorqueGain * f.turboBoost / s.maxTurboBoost;
        f.boosting = s.useNOS && boostButton > kPressed && throttle > kThrottleOn &&
                     f.NoS > (f.boosting ? 0.0f : kNoSRestart);
    } else {
        f.turboBoost = engine::MoveTowards(f.turboBoost, 0, s.maxTurboBoost * kBoostFall * dt);
        f.boosting = false;
    }
    if (f.boosting) {
        factor *= s.NoSTorqueMultiplier;
        f.NoS = std::max(f.NoS - s.NoSConsumption * dt, 0.0f);
    } else {
        f.NoS = std::min(f.NoS + s.NoSRegenerateRate * dt, kNoSFull);
    }
    return factor;
}

}  // namespace vehiclekit::powertrain
