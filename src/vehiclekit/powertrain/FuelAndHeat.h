#pragma once
// Fuel in the tank and heat in the engine, both following the load on the engine.
namespace vehiclekit::powertrain {

struct FuelAndHeatSettings {
    float engineHeatRate = 1;           // °C/s; the engine gains twice this at full load
    float engineCoolingRate = 1;        // °C/s; an unloaded engine loses half this
    float ambientTemperature = 20;      // °C the engine cools down to
    float maxEngineHeat = 125;          // °C
    float fuelTankCapacity = 50;        // litres
    float fuelConsumptionRate = 0.03f;  // litres per second at full load
};

struct FuelAndHeatState {
    float engineHeat = 20;  // °C
    float fuelTank = 50;    // litres in the tank
};

// Load on the engine, 0 to 1: the throttle (0 to 1) times the share of maximum rpm.
float EngineLoad(bool engineRunning, float throttle, float rpmShare);

// Burns fuel and heats the engine under `load`, cools it below light load. Returns false once
// the tank has run dry, when the engine must stop. `dt` in seconds.
bool UpdateFuelAndHeat(const FuelAndHeatSettings& s, FuelAndHeatState& f, bool engineRunning,
                       float load, float dt);

}  // namespace vehiclekit::powertrain
