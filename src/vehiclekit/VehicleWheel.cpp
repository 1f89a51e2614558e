/*
 * Registers VehicleWheel as a component type with the engine.
 */
#include "vehiclekit/VehicleWheel.h"

namespace vehiclekit {
DS_REGISTER_COMPONENT(VehicleWheel);
}
