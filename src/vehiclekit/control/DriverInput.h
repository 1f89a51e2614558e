#pragma once
// What a driver does with the controls, from whichever source drives the vehicle: the keyboard
// mapping, the on-screen controls, the autopilot or a script.
namespace vehiclekit {

class VehicleController;

struct DriverInput {
    float throttle = 0;   // 0 to 1
    float brake = 0;      // 0 to 1
    float steer = 0;      // -1 full left to 1 full right
    float handbrake = 0;  // 0 to 1
    float boost = 0;      // nitrous, 0 to 1
    bool gearUp = false;  // held; the vehicle shifts once per press
    bool gearDown = false;
    // Holding the brake at a standstill selects reverse with the automatic gearbox. The
    // autopilot holds the brake to stay put, so it turns this off.
    bool autoReverse = true;
};

// Something that can drive a vehicle. Components that drive (the autopilot, the on-screen
// controls) implement it; the vehicle asks it once per physics step.
class DriverInputSource {
public:
    virtual ~DriverInputSource() = default;
    // Fills `input` and returns true while this source is driving `vehicle`.
    virtual bool ReadInput(const VehicleController& vehicle, DriverInput& input) = 0;
};

}  // namespace vehiclekit
