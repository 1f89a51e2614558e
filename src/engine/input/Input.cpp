/*
 * Lists the player's actions with their names and keys, and records key state. FindInputAction
 * searches the table that InputActions hands out, and SetHeld fills the flags that Held and
 * Pressed read.
 */
#include "engine/input/Input.h"

namespace engine {

std::span<const InputActionInfo> InputActions() {
    static const InputActionInfo t[] = {
        {InputAction::Throttle, "Throttle", "W / Up"},
        {InputAction::Brake, "Brake", "S / Down"},
        {InputAction::SteerLeft, "SteerLeft", "A / Left"},
        {InputAction::SteerRight, "SteerRight", "D / Right"},
        {InputAction::Handbrake, "Handbrake", "Space"},
        {InputAction::CameraChange, "CameraChange", "C"},
        {InputAction::Lights, "Lights", "L"},
        {InputAction::IndicatorLeft, "IndicatorLeft", "Q"},
        {InputAction::IndicatorRight, "IndicatorRight", "E"},
        {InputAction::Hazards, "Hazards", "H"},
        {InputAction::Nitrous, "Nitrous", "Left Shift / N"},
        {InputAction::Pause, "Pause", "Esc / P"},
        {InputAction::Screenshot, "Screenshot", "F12"},
        {InputAction::Help, "Help", "F1"},
    };
    return t;
}

// Matches the whole name, case included: "Brake" is found, "brake" gives nullptr.
const InputActionInfo* FindInputAction(std::string_view name) {
    for (const InputActionInfo& i : InputActions())
        if (name == i.name) return &i;
    return nullptr;
}

void Input::SetHeld(InputAction a, bool down) {
    // Tested before held_ is overwritten, so a repeated down is no new press. A release leaves
    // pressed_ alone, so a quick tap still shows until BeginFrame.
    if (down && !held_[Index(a)]) pressed_[Index(a)] = true;
    held_[Index(a)] = down;
}

}  // namespace engine
