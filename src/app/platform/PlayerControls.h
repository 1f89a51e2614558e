#pragma once
// The player's keys and controllers, by name, turned into what they do: the input actions
// under the player's bindings (engine/input/Bindings.h), the analog pedals and steering of a
// controller, the menu moves, and the next key for a screen that asks for one. The window feeds
// it from its events and scripts from their key and pad steps, so both press through the same
// tables. One per world.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
class World;
}

namespace app {

class PlayerControls {
public:
    explicit PlayerControls(engine::World& world) : world_(world) {}
    static PlayerControls& Of(engine::World& world);

    // A key went down or up; `name` names its position ("W", "Left Shift", "Return"). A held
    // key's repeats only move through menus.
    void Key(const std::string& name, bool down, bool repeat = false);
    // A controller's button ("a", "dpdown") went down or up.
    void PadButton(const std::string& name, bool down);
    // A controller's axis ("leftx", "lefttrigger") at a raw value from -1 to 1.
    void PadAxis(const std::string& axis, float value);
    // A controller was pulled out: it lets go of everything it held.
    void PadRemoved();

    // The canonical name of a key or a controller button or axis, whatever its case
    // ("return" is "Return"); nothing when there is no such key or control.
    static std::optional<std::string> KeyName(const std::string& name);
    static std::optional<std::string> PadName(const std::string& name);
    static bool IsPadAxis(const std::string& name);

    static constexpr float kStickDeadZone = 0.15f;
    static constexpr float kTriggerDeadZone = 0.05f;

private:
    void Refresh();
    void Update(engine::InputAction a);
    void UpdatePad();
    float PadValue(engine::InputAction a) const;
    void StickNav(const std::string& axis, float value);

    engine::World& world_;
    uint64_t revision_ = 0;
    std::array<std::vector<std::string>, size_t(engine::InputAction::Count)> keys_, pad_;
    std::set<std::string> keysDown_;
    // Each control's reading from 0 to 1: buttons, triggers and each half of a stick's axis.
    std::map<std::string, float> controls_;
    std::map<std::string, bool> stickArmed_;
};

}  // namespace app
