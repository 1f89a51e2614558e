/*
 * Gathers one world's driver input from a script, the `keyboard` state, the engine's input actions
 * and the on-screen controls. The sources share the playback flag: while it is set, the script and
 * on-screen ones withdraw and the keyboard one starts from an empty input. Key actions pass
 * through a per-action latch, which the pause toggle relies on.
 */
#include "vehiclekit/control/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "vehiclekit/control/DriverInputSources.h"
#include "vehiclekit/control/MobileControls.h"

namespace vehiclekit {

VehicleInput::VehicleInput(engine::World& world) : world_(world) {
    // Both sources point back into this object, so it must stay at one address while they are in
    // use.
    keys_.owner = this;
    script_.playback = &playback_;
}

VehicleInput& VehicleInput::Of(engine::World& world) {
    return world.Service<VehicleInput>();
}

bool VehicleInput::ScriptSource::ReadInput(const VehicleController&, DriverInput& in) {
    if (!input || *playback) return false;
    in = *input;
    return true;
}

bool VehicleInput::KeyboardSource::ReadInput(const VehicleController&, DriverInput& in) {
    // A replay drives through the engine's input alone: that is all it recorded.
    in = owner->playback_ ? DriverInput{} : owner->keyboard;
    if (const engine::Input* keys = owner->world_.FindService<engine::Input>()) {
        in.throttle = std::max(in.throttle, keys->Throttle());
        in.brake = std::max(in.brake, keys->BrakeInput());
        // Steering is signed, so the larger magnitude wins rather than the larger value; on a tie,
        // such as 0.5 against -0.5, the engine's input is taken.
        if (std::abs(keys->Steer()) >= std::abs(in.steer)) in.steer = keys->Steer();
        in.handbrake = std::max(in.handbrake, keys->Handbrake());
        in.boost = std::max(in.boost, keys->Boost());
    }
    return true;
}

DriverInputSource* VehicleInput::OnScreen() const {
    if (playback_) return nullptr;
    engine::Component* c = onScreen_.Get();
    if (!c || !c->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<DriverInputSource*>(c);
}

DriverInput VehicleInput::OtherSources() const {
    // A script's input outranks the player's own controls.
    if (script_.input) return *script_.input;
    DriverInput in = keyboard;
    engine::Component* c = onScreen_.Get();
    if (auto* screen = dynamic_cast<const MobileControls*>(c); screen && c->IsActiveAndEnabled())
        in = MergeDriverInput(in, screen->Current());
    return in;
}

bool VehicleInput::TakePress(engine::InputAction action) {
    const engine::Input* keys = world_.FindService<engine::Input>();
    // The latch is shared by all callers: a press marked for three frames gives true, false,
    // false, and rearms once unmarked.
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
