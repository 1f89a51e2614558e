#pragma once
// The one key table: which window keys press which input action, and how F1's overlay and
// README.md's key table put it in words. The window reads its bindings from here, so what the
// player is shown is what the keys do.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace app {

struct KeyMapRow {
    std::string_view does;  // "Steer left"
    std::string_view keys;  // "A / Left"
    // The action the keys press; Count for the window's own keys (full screen).
    engine::InputAction action = engine::InputAction::Count;
    std::array<int32_t, 2> keycodes{};  // the window's key codes, 0 for none
};

// Every input action the window binds, in the engine's order, then the window's own keys.
const std::vector<KeyMapRow>& KeyMap();

// The input action a window key code presses, if any.
bool ActionForKeycode(int32_t keycode, engine::InputAction& action);

}  // namespace app
