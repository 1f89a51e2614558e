#pragma once
// Who drives a vehicle, as one list in priority order: the autopilot on the vehicle, input set
// from outside (traffic, tests), the source the vehicle names in `inputSource` (an AI, a
// script component), a test script's input, then the player's keyboard and on-screen controls.
// The first rank at which a source drives wins; sources of one rank that drive together are
// merged, the stronger on each pedal, so the keyboard and the on-screen controls work at once.
#include <optional>

#include "vehiclekit/control/DriverInput.h"

namespace vehiclekit {

class VehicleController;

// Input set on a vehicle from outside until cleared.
struct ExternalInput : DriverInputSource {
    std::optional<DriverInput> input;
    bool ReadInput(const VehicleController&, DriverInput& in) override;
};

// What drives `vehicle` this step; nothing (all pedals up) when no source does.
DriverInput GatherDriverInput(VehicleController& vehicle, ExternalInput& external);

// Both inputs at once: the stronger of each pedal and button, the larger steering.
DriverInput MergeDriverInput(const DriverInput& a, const DriverInput& b);

}  // namespace vehiclekit
