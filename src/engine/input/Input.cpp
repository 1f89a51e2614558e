#include "engine/input/Input.h"

namespace engine {

std::span<const InputActionInfo> InputActions() {
    static const InputActionInfo t[] = {
        {InputAction::Throttle, "Throttle"},
        {InputAction::Brake, "Brake"},
        {InputAction::SteerLeft, "SteerLeft"},
        {InputAction::SteerRight, "SteerRight"},
        {InputAction::Handbrake, "Handbrake"},
        {InputAction::CameraChange, "CameraChange"},
        {InputAction::Lights, "Lights"},
        {InputAction::IndicatorLeft, "IndicatorLeft"},
        {InputAction::IndicatorRight, "IndicatorRight"},
        {InputAction::Hazards, "Hazards"},
        {InputAction::Nitrous, "Nitrous"},
        {InputAction::Pause, "Pause"},
        {InputAction::Screenshot, "Screenshot"},
        {InputAction::Help, "Help"},
        {InputAction::Ghost, "Ghost"},
    };
    return t;
}

const InputActionInfo* FindInputAction(std::string_view name) {
    for (const InputActionInfo& i : InputActions())
        if (name == i.name) return &i;
    return nullptr;
}

void Input::SetHeld(InputAction a, bool down) {
    if (down && !held_[Index(a)]) {
        pressed_[Index(a)] = true;
        ++activity_;
    }
    held_[Index(a)] = down;
}

}  // namespace engine
