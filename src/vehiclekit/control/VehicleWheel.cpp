/*
 * Registers the wheel component, whose data and field descriptions sit in the header.
 */
#include "vehiclekit/control/VehicleWheel.h"

namespace vehiclekit {
DS_REGISTER_COMPONENT(VehicleWheel);
}
