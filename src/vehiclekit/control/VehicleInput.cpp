#include "vehiclekit/control/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace vehiclekit {

VehicleInput& VehicleInput::Of(engine::World& world) {
    return world.Service<VehicleInput>();
}

DriverInput VehicleInput::PlayerInput(const VehicleController& vehicle) const {
    if (script_) return *script_;
    DriverInput in = keyboard;
    if (const engine::Input* keys = world_.FindService<engine::Input>()) {
        using engine::InputAction;
        in.throttle = std::max(in.throttle, keys->Throttle());
        in.brake = std::max(in.brake, keys->BrakeInput());
        if (keys->Steer() != 0) in.steer = keys->Steer();
        if (keys->Held(InputAction::Handbrake)) in.handbrake = 1;
        if (keys->Held(InputAction::Nitrous)) in.boost = 1;
    }
    engine::Component* c = onScreen_.Get();
    auto* source = dynamic_cast<DriverInputSource*>(c);
    DriverInput screen;
    if (source && c->IsActiveAndEnabled() && source->ReadInput(vehicle, screen)) {
        in.throttle = std::max(in.throttle, screen.throttle);
        in.brake = std::max(in.brake, screen.brake);
        in.handbrake = std::max(in.handbrake, screen.handbrake);
        in.boost = std::max(in.boost, screen.boost);
        if (std::abs(screen.steer) > std::abs(in.steer)) in.steer = screen.steer;
        in.gearUp = in.gearUp || screen.gearUp;
        in.gearDown = in.gearDown || screen.gearDown;
    }
    return in;
}

bool VehicleInput::TakePress(engine::InputAction action) {
    const engine::Input* keys = world_.FindService<engine::Input>();
    bool& spent = spent_[size_t(action)];
    if (!keys || !keys->Pressed(action)) {
        spent = false;
        return false;
    }
    if (spent) return false;
    spent = true;
    return true;
}

}  // namespace vehiclekit
