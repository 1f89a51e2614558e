#pragma once
// One wheel of a vehicle: its physics wheel, its visible model and what the wheel does.
#include "engine/core/Ref.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace vehiclekit {

class VehicleWheel : public engine::Component {
public:
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::Ref<engine::SceneObject> wheelModel;  // follows the wheel's pose every frame
    bool steer = false;
    bool power = false;  // driven by the engine
    bool brake = true;
    bool handbrake = false;

    static void Describe(engine::Description<VehicleWheel>& d) {
        d.Field("wheelCollider", &VehicleWheel::wheelCollider)
            .Field("wheelModel", &VehicleWheel::wheelModel)
            .Field("steer", &VehicleWheel::steer)
            .Field("power", &VehicleWheel::power)
            .Field("brake", &VehicleWheel::brake)
            .Field("handbrake", &VehicleWheel::handbrake);
    }
};

}  // namespace vehiclekit
