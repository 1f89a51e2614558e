#pragma once
// Which keys and controller buttons press each input action: the defaults, the player's own
// choices over them (engine::PlayerSettingsValues), and the words a player reads for them.
// Keys are named by their position on the keyboard ("W" is the key left of E whatever the
// layout prints on it), so the driving keys stay where a hand expects them. Controller names
// are the game-controller database's ("a", "dpup", "lefttrigger"); a half of a stick's axis
// adds its direction: "leftx-" is the left stick pushed left.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct PlayerSettingsValues;

const std::vector<std::string>& DefaultKeys(InputAction a);
const std::vector<std::string>& DefaultPad(InputAction a);
// What presses the action now: the player's choice when there is one, else the default.
std::vector<std::string> BoundKeys(const PlayerSettingsValues& settings, InputAction a);
std::vector<std::string> BoundPad(const PlayerSettingsValues& settings, InputAction a);

// "Escape" reads "Esc", "righttrigger" reads "RT"; names with no shorter words stay.
std::string KeyLabel(std::string_view name);
std::string PadLabel(std::string_view name);
// "W / Up", or "-" for nothing bound.
std::string KeyLabels(const std::vector<std::string>& names);
std::string PadLabels(const std::vector<std::string>& names);

struct Rebinding {
    bool changed = false;
    // The action that had the key or button before, which loses it (one key does one thing).
    InputAction takenFrom = InputAction::Count;
};
// Puts `name` in place `slot` of the action's keys (past the end: after the last); an empty
// name clears that place. The change is written into `settings`.
Rebinding BindKey(PlayerSettingsValues& settings, InputAction a, size_t slot,
                  const std::string& name);
Rebinding BindPad(PlayerSettingsValues& settings, InputAction a, size_t slot,
                  const std::string& name);

// A stick at rest is never quite centred: inside `deadZone` it reads 0, and past it the travel
// left is stretched to the whole range, so the input starts from 0 rather than jumping to the
// dead zone's edge.
float RescaleDeadZone(float value, float deadZone);

}  // namespace engine
