/*
 * Answers which key and pad names press an action, and rewrites those lists when the player picks
 * another. Lookups go to the settings' map by the action's name and fall back to a built-in table,
 * so a stored list replaces the default as a whole. BindKey and BindPad share one routine that
 * edits the action's list and takes the name away from other actions. The labels and the dead zone
 * curve are plain functions of their arguments.
 */
#include "engine/input/Bindings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/platform/PlayerSettings.h"

namespace engine {

namespace {

struct Defaults {
    std::vector<std::string> keys, pad;
};

const Defaults& DefaultsOf(InputAction a) {
    using A = InputAction;
    // Built once, on first use, and indexed by the enum's value; an action without a set call
    // would have two empty lists.
    static const std::array<Defaults, size_t(A::Count)> table = [] {
        std::array<Defaults, size_t(A::Count)> t;
        auto set = [&](A action, std::vector<std::string> keys, std::vector<std::string> pad) {
            t[size_t(action)] = {std::move(keys), std::move(pad)};
        };
        set(A::Throttle, {"W", "Up"}, {"righttrigger"});
        set(A::Brake, {"S", "Down"}, {"lefttrigger"});
        set(A::SteerLeft, {"A", "Left"}, {"leftx-"});
        set(A::SteerRight, {"D", "Right"}, {"leftx+"});
        set(A::Handbrake, {"Space"}, {"b"});
        set(A::CameraChange, {"C"}, {"y"});
        set(A::Lights, {"L"}, {"x"});
        set(A::IndicatorLeft, {"Q"}, {"leftshoulder"});
        set(A::IndicatorRight, {"E"}, {"rightshoulder"});
        set(A::Hazards, {"H"}, {"back"});
        set(A::Nitrous, {"Left Shift", "N"}, {"a"});
        set(A::Pause, {"Escape", "P"}, {"start"});
        set(A::Screenshot, {"F12"}, {});
        set(A::Help, {"F1"}, {});
        set(A::Ghost, {"G"}, {});
        set(A::Park, {"Return"}, {});
        return t;
    }();
    return table[size_t(a)];
}

using BindingMap = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> Bound(const BindingMap& map, InputAction a,
                               const std::vector<std::string>& fallback) {
    // Indexing by the enum's value relies on InputActions() listing the actions in enum order.
    const InputActionInfo& info = InputActions()[size_t(a)];
    auto it = map.find(info.name);
    // A stored list that is empty is still returned: the player cleared the action, and the
    // default must not come back.
    return it == map.end() ? fallback : it->second;
}

// Reads through `bound` from `settings` and writes to `map`. What it edits is the list in force,
// defaults included, so the first change to an action copies its remaining defaults into the map.
Rebinding Bind(BindingMap& map, InputAction a, size_t slot, const std::string& name,
               std::vector<std::string> (*bound)(const PlayerSettingsValues&, InputAction),
               const PlayerSettingsValues& settings) {
    Rebinding result;
    std::vector<std::string> mine = bound(settings, a);
    const std::vector<std::string> before = mine;
    if (name.empty()) {
        if (slot < mine.size()) mine.erase(mine.begin() + static_cast<ptrdiff_t>(slot));
    } else {
        // The same key in the action's other place would only count once.
        for (size_t i = 0; i < mine.size(); ++i)
            if (i != slot && mine[i] == name) {
                mine.erase(mine.begin() + static_cast<ptrdiff_t>(i));
                // Erasing an earlier place shifts the wanted one down. With {"W", "Up"}, slot 1
                // and the name "W", the list shrinks to {"Up"}, slot becomes 0, and the result is
                // {"W"}.
                if (i < slot) --slot;
                break;
            }
        if (slot < mine.size())
            mine[slot] = name;
        else
            mine.push_back(name);
        for (const InputActionInfo& other : InputActions()) {
            // The search goes on after a hit, so if several actions hold the name they each give
            // up a place, and takenFrom keeps the last of them.
            if (other.action == a) continue;
            std::vector<std::string> theirs = bound(settings, other.action);
            auto at = std::find(theirs.begin(), theirs.end(), name);
            if (at == theirs.end()) continue;
            theirs.erase(at);
            map[other.name] = theirs;
            result.takenFrom = other.action;
        }
    }
    // Count stands for no action. Choosing the key a place already has, with no other holder,
    // writes nothing and leaves the defaults unstored.
    if (mine != before || result.takenFrom != InputAction::Count) {
        map[InputActions()[size_t(a)].name] = mine;
        result.changed = true;
    }
    return result;
}

std::string Labels(const std::vector<std::string>& names, std::string (*label)(std::string_view)) {
    if (names.empty()) return "-";
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : " / ") + label(n);
    return s;
}

}  // namespace

const std::vector<std::string>& DefaultKeys(InputAction a) {
    return DefaultsOf(a).keys;
}
const std::vector<std::string>& DefaultPad(InputAction a) {
    return DefaultsOf(a).pad;
}

std::vector<std::string> BoundKeys(const PlayerSettingsValues& settings, InputAction a) {
    return Bound(settings.keyBindings, a, DefaultKeys(a));
}
std::vector<std::string> BoundPad(const PlayerSettingsValues& settings, InputAction a) {
    return Bound(settings.padBindings, a, DefaultPad(a));
}

std::string KeyLabel(std::string_view name) {
    if (name == "Escape") return "Esc";
    if (name == "Return") return "Enter";
    return std::string(name);
}

std::string PadLabel(std::string_view name) {
    static const std::map<std::string_view, std::string_view> words = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"back", "Back"},
        {"guide", "Guide"},
        {"start", "Start"},
        {"leftstick", "Left stick press"},
        {"rightstick", "Right stick press"},
        {"leftshoulder", "LB"},
        {"rightshoulder", "RB"},
        {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"},
        {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},
        {"lefttrigger", "LT"},
        {"righttrigger", "RT"},
        {"leftx-", "Stick left"},
        {"leftx+", "Stick right"},
        {"lefty-", "Stick up"},
        {"lefty+", "Stick down"},
        {"rightx-", "Right stick left"},
        {"rightx+", "Right stick right"},
        {"righty-", "Right stick up"},
        {"righty+", "Right stick down"},
    };
    auto it = words.find(name);
    return std::string(it == words.end() ? name : it->second);
}

std::string KeyLabels(const std::vector<std::string>& names) {
    return Labels(names, KeyLabel);
}
std::string PadLabels(const std::vector<std::string>& names) {
    return Labels(names, PadLabel);
}

Rebinding BindKey(PlayerSettingsValues& settings, InputAction a, size_t slot,
                  const std::string& name) {
    // A copy, because Bind changes the live map while it still looks up other actions' bindings.
    const PlayerSettingsValues before = settings;
    return Bind(settings.keyBindings, a, slot, name, BoundKeys, before);
}

Rebinding BindPad(PlayerSettingsValues& settings, InputAction a, size_t slot,
                  const std::string& name) {
    const PlayerSettingsValues before = settings;
    return Bind(settings.padBindings, a, slot, name, BoundPad, before);
}

float RescaleDeadZone(float value, float deadZone) {
    float v = std::clamp(value, -1.0f, 1.0f);
    // Stops short of 1 so that the division below cannot be by zero.
    float dz = std::clamp(deadZone, 0.0f, 0.99f);
    float size = std::fabs(v);
    if (size <= dz) return 0;
    // With a dead zone of 0.2, an input of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, returned as -0.5.
    return std::copysign((size - dz) / (1 - dz), v);
}

}  // namespace engine
