#include "engine/input/Input.h"

namespace engine {

std::span<const InputActionInfo> InputActions() {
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
    };
    return t;
}

const InputActionInfo* FindInputAction(std::string_view name) {
    for (const InputActionInfo& i : InputActions())
        if (name == i.name) return &i;
    return nullptr;
}

void Input::SetHeld(InputAction a, bool down) {
    if (down && !held_[Index(a)]) pressed_[Index(a)] = true;
    held_[Index(a)] = down;
}

}  // namespace engine
