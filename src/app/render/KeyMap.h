#pragma once
// The key table in words: what each input action does and which keys and controller buttons
// press it, as F1's overlay shows it (with the player's own bindings) and README.md's key
// table lists it (the defaults). The bindings themselves live in engine/input/Bindings.h.
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
struct PlayerSettingsValues;
}

namespace app {

struct KeyMapRow {
    std::string does;  // "Steer left"
    std::string keys;  // "A / Left"
    std::string pad;   // "Stick left", empty for none
    // The action the keys press; Count for the window's own keys (full screen).
    engine::InputAction action = engine::InputAction::Count;
};

// Every input action with its default keys, in the engine's order, then the window's own keys.
const std::vector<KeyMapRow>& KeyMap();
// The same rows for the player's bindings now.
std::vector<KeyMapRow> KeyMap(const engine::PlayerSettingsValues& settings);

}  // namespace app
