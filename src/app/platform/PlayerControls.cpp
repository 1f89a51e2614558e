/*
 * Turns named key and controller events into held actions, pedal and steering travel, and menu
 * moves. Key, PadButton and PadAxis first call Refresh, so a changed binding is in the tables
 * before the event is looked up. They then record what is physically down, in keysDown_ and
 * controls_, and work out the actions again from that whole state. So when two controls share one
 * action, letting go of one does not release it while the other is still down. While the input is
 * capturing, a new press goes to the raw key or pad slot and drives nothing.
 */
#include "app/platform/PlayerControls.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Bindings.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/World.h"
#include "engine/ui/UiFocus.h"

namespace app {

using engine::InputAction;
using engine::NavCommand;

namespace {

// Pedals and steering read a controller's travel, not only on or off.
bool Analog(InputAction a) {
    return a == InputAction::Throttle || a == InputAction::Brake || a == InputAction::SteerLeft ||
           a == InputAction::SteerRight;
}

// The names must match exactly, in SDL's scancode spelling. Shift matters for Tab alone.
std::optional<NavCommand> KeyNav(const std::string& name, bool shift) {
    if (name == "Up") return NavCommand::Up;
    if (name == "Down") return NavCommand::Down;
    if (name == "Left") return NavCommand::Left;
    if (name == "Right") return NavCommand::Right;
    if (name == "Tab") return shift ? NavCommand::Previous : NavCommand::Next;
    if (name == "Return" || name == "Keypad Enter") return NavCommand::Accept;
    if (name == "Escape") return NavCommand::Back;
    return std::nullopt;
}

// Takes the lower-case names that PadName gives. Sticks make their menu moves in StickNav instead.
std::optional<NavCommand> PadNav(const std::string& name) {
    if (name == "dpup") return NavCommand::Up;
    if (name == "dpdown") return NavCommand::Down;
    if (name == "dpleft") return NavCommand::Left;
    if (name == "dpright") return NavCommand::Right;
    if (name == "a") return NavCommand::Accept;
    if (name == "b") return NavCommand::Back;
    return std::nullopt;
}

constexpr float kPressed = 0.5f;  // a trigger or stick past half way presses like a button

}  // namespace

PlayerControls& PlayerControls::Of(engine::World& world) {
    return world.Service<PlayerControls>();
}

// The trip through the scancode and back settles the spelling: SDL's lookup ignores case, while
// the tables here compare names exactly.
std::optional<std::string> PlayerControls::KeyName(const std::string& name) {
    SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return std::string(SDL_GetScancodeName(code));
}

bool PlayerControls::IsPadAxis(const std::string& name) {
    return SDL_GameControllerGetAxisFromString(name.c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

// A bare stick axis such as "leftx" is no control here, because controls_ keeps a stick as two
// halves; it needs its sign. Triggers go one way and take none.
std::optional<std::string> PlayerControls::PadName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (SDL_GameControllerGetButtonFromString(lower.c_str()) != SDL_CONTROLLER_BUTTON_INVALID)
        return lower;
    if (lower == "lefttrigger" || lower == "righttrigger") return lower;
    // A half of a stick's axis: "leftx-".
    if (lower.size() > 1 && (lower.back() == '+' || lower.back() == '-') &&
        IsPadAxis(lower.substr(0, lower.size() - 1)))
        return lower;
    return std::nullopt;
}

void PlayerControls::Refresh() {
    auto& settings = world_.Service<engine::PlayerSettings>();
    // Runs at every key, button and axis event, so it ends here unless the settings have changed
    // since the last one.
    if (settings.Revision() == revision_) return;
    revision_ = settings.Revision();
    for (const engine::InputActionInfo& i : engine::InputActions()) {
        keys_[size_t(i.action)] = engine::BoundKeys(settings.Values(), i.action);
        pad_[size_t(i.action)] = engine::BoundPad(settings.Values(), i.action);
    }
    // A key held across a rebinding presses what it is bound to now.
    for (const engine::InputActionInfo& i : engine::InputActions()) Update(i.action);
    UpdatePad();
}

// The control pressed furthest wins: bound controls at 0.3 and 0.8 give 0.8. A control without an
// entry counts as 0, so at rest the result is 0.
float PlayerControls::PadValue(InputAction a) const {
    float v = 0;
    for (const std::string& name : pad_[size_t(a)])
        if (auto it = controls_.find(name); it != controls_.end()) v = std::max(v, it->second);
    return v;
}

// Works the action out from all its keys and controls, so it can be called at any time, in any
// order.
void PlayerControls::Update(InputAction a) {
    bool held = false;
    for (const std::string& k : keys_[size_t(a)]) held = held || keysDown_.count(k) > 0;
    // A pedal or steering action is held by keys alone. A trigger at 0.7 shows up in the axes
    // through UpdatePad and does not also count as a full press.
    if (!Analog(a)) held = held || PadValue(a) >= kPressed;
    auto& input = world_.Service<engine::Input>();
    // Callers run this for actions the event did not touch, so the input is told only of real
    // changes.
    if (input.Held(a) != held) input.SetHeld(a, held);
}

void PlayerControls::UpdatePad() {
    // Through the engine's input, like the keys, so a recorded drive keeps the pedals' travel.
    engine::InputAxes& pad = world_.Service<engine::Input>().axes;
    pad.throttle = PadValue(InputAction::Throttle);
    pad.brake = PadValue(InputAction::Brake);
    // The two sides cancel: right at 0.2 and left at 0.8 steer by -0.6, and both at 1 steer by 0.
    // The result stays between -1 and 1.
    pad.steer = PadValue(InputAction::SteerRight) - PadValue(InputAction::SteerLeft);
}

void PlayerControls::Key(const std::string& name, bool down, bool repeat) {
    Refresh();
    auto& input = world_.Service<engine::Input>();
    // Returns before keysDown_ changes, so the captured key never counts as held. Repeats are
    // skipped, so a key already down when the capture began is not taken as the answer. A release
    // still passes through below, and keys held from before can let go.
    if (down && input.capturing) {
        if (!repeat) input.SetRawKey(name);
        return;
    }
    if (down) {
        engine::UiFocus::Of(world_).Reveal();
        // Shift is known from its own earlier event, so both Shift keys have to be fed through Key
        // as well.
        bool shift = keysDown_.count("Left Shift") || keysDown_.count("Right Shift");
        // Comes before the repeat check, so a held arrow keeps moving through a menu while the
        // actions see a single press.
        if (auto nav = KeyNav(name, shift)) input.PushNav(*nav);
        if (repeat) return;
        input.SetRawKey(name);
        keysDown_.insert(name);
    } else {
        keysDown_.erase(name);
    }
    // Only actions bound to this key can have changed; the axes take nothing from keys.
    for (size_t a = 0; a < keys_.size(); ++a)
        if (std::find(keys_[a].begin(), keys_[a].end(), name) != keys_[a].end())
            Update(InputAction(a));
}

void PlayerControls::PadButton(const std::string& name, bool down) {
    Refresh();
    auto& input = world_.Service<engine::Input>();
    if (down && input.capturing) {
        input.SetRawPad(name);
        return;
    }
    if (down) {
        engine::UiFocus::Of(world_).Reveal();
        if (auto nav = PadNav(name)) input.PushNav(*nav);
        input.SetRawPad(name);
        // A button is all or nothing: 1 counts as pressed for any action and as full travel when
        // bound to a pedal.
        controls_[name] = 1;
    } else {
        controls_.erase(name);
    }
    for (const engine::InputActionInfo& i : engine::InputActions()) Update(i.action);
    UpdatePad();
}

// Makes one menu move per push of the left stick. With readings 0.6, 0.4, 0.6, 0.2, 0.6 only the
// first and the last move: 0.4 is not near enough to the middle to arm the axis again, 0.2 is.
void PlayerControls::StickNav(const std::string& axis, float value) {
    if (axis != "leftx" && axis != "lefty") return;
    // An axis seen for the first time starts armed, so its first push counts. The two axes are
    // armed separately.
    bool& armed = stickArmed_.try_emplace(axis, true).first->second;
    // Once past half way, once more only after coming back near the middle.
    if (armed && std::fabs(value) >= kPressed) {
        armed = false;
        auto& input = world_.Service<engine::Input>();
        if (axis == "leftx")
            input.PushNav(value < 0 ? NavCommand::Left : NavCommand::Right);
        else
            input.PushNav(value < 0 ? NavCommand::Up : NavCommand::Down);
    } else if (std::fabs(value) < 0.3f) {
        armed = true;
    }
}

void PlayerControls::PadAxis(const std::string& axis, float value) {
    Refresh();
    auto& input = world_.Service<engine::Input>();
    const bool trigger = axis == "lefttrigger" || axis == "righttrigger";
    // Each reading, with what it was, to see which crossed half way.
    std::vector<std::pair<std::string, float>> readings;
    if (trigger) {
        readings.push_back(
            {axis, std::max(0.0f, engine::RescaleDeadZone(value, kTriggerDeadZone))});
    } else {
        // One signed reading becomes two controls: -0.4 after the dead zone gives 0 for "leftx+"
        // and 0.4 for "leftx-". Both are written each time, so a stick flicked across the middle
        // lets go of the side it left.
        float v = engine::RescaleDeadZone(value, kStickDeadZone);
        readings.push_back({axis + "+", std::max(0.0f, v)});
        readings.push_back({axis + "-", std::max(0.0f, -v)});
    }
    for (auto& [name, v] : readings) {
        float before = controls_.count(name) ? controls_[name] : 0.0f;
        // Reports the crossing, not the position: 0.3 to 0.6 is a press, 0.6 to 0.9 is not. A
        // stick already past half way when a capture begins must come back first.
        if (before < kPressed && v >= kPressed) input.SetRawPad(name);
        // A falling reading is still stored, so a pedal eased off during a capture does not keep
        // its old travel.
        if (input.capturing && v > before) continue;  // waiting for a control: it drives nothing
        if (v > 0)
            controls_[name] = v;
        else
            controls_.erase(name);
    }
    if (input.capturing) return;
    // Takes the raw value, so the menu thresholds are measured on the stick's full travel, without
    // the dead zone's rescaling.
    StickNav(axis, value);
    for (const engine::InputActionInfo& i : engine::InputActions()) Update(i.action);
    UpdatePad();
}

// No release events are needed: with controls_ empty, the actions fall back to what the keys hold,
// and the axes go to 0. The sticks start armed again.
void PlayerControls::PadRemoved() {
    controls_.clear();
    stickArmed_.clear();
    for (const engine::InputActionInfo& i : engine::InputActions()) Update(i.action);
    UpdatePad();
}

}  // namespace app
