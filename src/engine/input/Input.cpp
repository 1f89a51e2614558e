/*
 * Lists the actions, merges keys with the analogue axes, and packs the flags of each action into
 * bits and back. SetHeld turns key changes into held and pressed flags, which the merged getters
 * read beside the axes. State and SetState carry those same flags and axes, so a restored step
 * reads as the recorded one did.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::span<const InputActionInfo> InputActions() {
    // In enum order, as Bindings.cpp uses an action's value as an index here.
    static const InputActionInfo t[] = {
        {InputAction::Throttle, "Throttle", "Accelerate"},
        {InputAction::Brake, "Brake", "Brake, reverse when stopped"},
        {InputAction::SteerLeft, "SteerLeft", "Steer left"},
        {InputAction::SteerRight, "SteerRight", "Steer right"},
        {InputAction::Handbrake, "Handbrake", "Handbrake"},
        {InputAction::CameraChange, "CameraChange", "Change camera"},
        {InputAction::Lights, "Lights", "Lights"},
        {InputAction::IndicatorLeft, "IndicatorLeft", "Left indicator"},
        {InputAction::IndicatorRight, "IndicatorRight", "Right indicator"},
        {InputAction::Hazards, "Hazards", "Hazard lights"},
        {InputAction::Nitrous, "Nitrous", "Nitrous"},
        {InputAction::Pause, "Pause", "Pause"},
        {InputAction::Screenshot, "Screenshot", "Screenshot"},
        {InputAction::Help, "Help", "Show or hide these keys"},
        {InputAction::Ghost, "Ghost", "Show or hide the best run's ghost"},
        {InputAction::Park, "Park", "Park in the bay"},
    };
    return t;
}

const InputActionInfo* FindInputAction(std::string_view name) {
    for (const InputActionInfo& i : InputActions())
        if (name == i.name) return &i;
    return nullptr;
}

namespace {
float Key(bool held) {
    return held ? 1.0f : 0.0f;
}
}  // namespace

float Input::Steer() const {
    // Left and right together cancel to 0, which lets the slightest stick movement win; on a tie
    // the keys' value is returned.
    const float keys = Key(Held(InputAction::SteerRight)) - Key(Held(InputAction::SteerLeft));
    return std::abs(axes.steer) > std::abs(keys) ? axes.steer : keys;
}
float Input::Throttle() const {
    return std::max(Key(Held(InputAction::Throttle)), axes.throttle);
}
float Input::BrakeInput() const {
    return std::max(Key(Held(InputAction::Brake)), axes.brake);
}
float Input::Handbrake() const {
    return std::max(Key(Held(InputAction::Handbrake)), axes.handbrake);
}
float Input::Boost() const {
    return std::max(Key(Held(InputAction::Nitrous)), axes.boost);
}

InputState Input::State() const {
    InputState s;
    for (size_t i = 0; i < held_.size(); ++i) {
        // Bit i is the action with value i: Throttle and SteerLeft held give 1 + 4 = 5.
        if (held_[i]) s.held |= 1u << i;
        if (pressed_[i]) s.pressed |= 1u << i;
    }
    s.axes = axes;
    return s;
}

void Input::SetState(const InputState& s) {
    for (size_t i = 0; i < held_.size(); ++i) {
        // Written directly rather than through SetHeld, so a restored record does not count as
        // activity.
        held_[i] = (s.held >> i) & 1u;
        pressed_[i] = (s.pressed >> i) & 1u;
    }
    axes = s.axes;
}

void Input::SetHeld(InputAction a, bool down) {
    // Only the change from up to down is a press; repeats while held add nothing.
    if (down && !held_[Index(a)]) {
        pressed_[Index(a)] = true;
        ++activity_;
    }
    // A release leaves pressed_ alone, so a tap shorter than a frame is still seen.
    held_[Index(a)] = down;
}

}  // namespace engine
