#include "vehiclekit/control/VehicleInput.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace vehiclekit {

VehicleInput::VehicleInput(engine::World& world) : world_(world) {
    keys_.owner = this;
}

VehicleInput& VehicleInput::Of(engine::World& world) {
    return world.Service<VehicleInput>();
}

bool VehicleInput::ScriptSource::ReadInput(const VehicleController&, DriverInput& in) {
    if (!input) return false;
    in = *input;
    return true;
}

bool VehicleInput::KeyboardSource::ReadInput(const VehicleController&, DriverInput& in) {
    in = owner->keyboard;
    if (const engine::Input* keys = owner->world_.FindService<engine::Input>()) {
        using engine::InputAction;
        in.throttle = std::max(in.throttle, keys->Throttle());
        in.brake = std::max(in.brake, keys->BrakeInput());
        if (keys->Steer() != 0) in.steer = keys->Steer();
        if (keys->Held(InputAction::Handbrake)) in.handbrake = 1;
        if (keys->Held(InputAction::Nitrous)) in.boost = 1;
    }
    return true;
}

DriverInputSource* VehicleInput::OnScreen() const {
    engine::Component* c = onScreen_.Get();
    if (!c || !c->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<DriverInputSource*>(c);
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

void VehicleInput::HandlePauseKey() {
    if (!TakePress(engine::InputAction::Pause)) return;
    if (pauseOwner_ && pauseHandler_) {
        pauseHandler_();
        return;
    }
    float& scale = world_.GetTime().timeScale;
    // Game code that resumed in between (a panel's button) ends the key's pause too.
    if (!pausedByKey_ || scale != 0) {
        // A police stop may already hold time at 0; resuming gives that back, not 1.
        scaleBeforePause_ = scale;
        scale = 0;
        pausedByKey_ = true;
    } else {
        scale = scaleBeforePause_;
        pausedByKey_ = false;
    }
}

}  // namespace vehiclekit
