/*
 * Tests whether a vehicle qualifies for part changes and leaves the work afterwards to its own
 * wheel refresh.
 */
#include "vehiclekit/setup/Customization.h"

#include "vehiclekit/control/VehicleController.h"

namespace vehiclekit {

bool Customization::CanCustomize(const VehicleController* vehicle) {
    if (!vehicle || !vehicle->IsAlive() || !vehicle->customizable) return false;
    // One wheel with a model is enough; empty entries are skipped.
    for (const auto& w : vehicle->allWheels)
        if (w && w->wheelModel) return true;
    return false;
}

void Customization::ReapplySettings(VehicleController& vehicle) {
    vehicle.RefreshWheels();
}

}  // namespace vehiclekit
