#pragma once
// The key map that F1 shows over the window, in the words a player reads. README.md's key
// table lists the same rows.
#include <string_view>
#include <vector>

namespace app {

struct KeyMapRow {
    std::string_view does;  // "Steer left"
    std::string_view keys;  // "A / Left"
};

// Every input action the window binds, in the engine's order, then the window's own keys.
const std::vector<KeyMapRow>& KeyMap();

}  // namespace app
