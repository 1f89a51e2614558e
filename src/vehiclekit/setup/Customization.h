#pragma once
// Whether the garage may change a vehicle's parts, and putting the vehicle right after it has.
namespace vehiclekit {

class VehicleController;

class Customization {
public:
    // A live vehicle that allows it and has wheels to change.
    static bool CanCustomize(const VehicleController* vehicle);
    // After wheels or suspension changed: the wheel list is found again if it is empty and
    // every wheel model is put back on its wheel.
    static void ReapplySettings(VehicleController& vehicle);
};

}  // namespace vehiclekit
