#include "vehiclekit/powertrain/FuelAndHeat.h"

#include <algorithm>

#include "engine/core/Math.h"

namespace vehiclekit::powertrain {

namespace {
constexpr float kHeatGain = 2.0f;        // heat rate multiplier at full load
constexpr float kCoolGain = 0.5f;        // cooling rate multiplier at no load
constexpr float kIdleFuelShare = 0.05f;  // an idling engine burns this share of full load
constexpr float kCoolsBelowLoad = 0.2f;  // the engine cools only under lighter load
}  // namespace

float EngineLoad(bool engineRunning, float throttle, float rpmShare) {
    return engineRunning ? throttle * engine::Clamp01(rpmShare) : 0;
}

bool UpdateFuelAndHeat(const FuelAndHeatSettings& s, FuelAndHeatState& f, bool engineRunning,
                       float load, float dt) {
    bool runs = engineRunning;
    if (engineRunning) {
        f.engineHeat += s.engineHeatRate * load * kHeatGain * dt;
        f.fuelTank =
            std::max(f.fuelTank - s.fuelConsumptionRate * (kIdleFuelShare + load) * dt, 0.0f);
        if (f.fuelTank <= 0) runs = false;
    }
    if (load < kCoolsBelowLoad && f.engineHeat > s.ambientTemperature)
        f.engineHeat = std::max(f.engineHeat - s.engineCoolingRate * (1 - load) * kCoolGain * dt,
                                s.ambientTemperature);
    f.engineHeat = std::min(f.engineHeat, s.maxEngineHeat);
    return runs;
}

}  // namespace vehiclekit::powertrain
