#pragma once
// Player controls as the game and the vehicle package read them: which actions are held and
// which were pressed this frame, and a controller's analogue pedals and stick. The window fills
// it from the keyboard and the controller and scripts set it, both through the bindings of the
// window's PlayerControls; a replay puts back what it recorded. One per world.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class World;

// Moving between a screen's buttons without a mouse: arrows, Tab, Enter and Esc, or the
// controller's d-pad, stick, A and B. These keys are fixed, so a menu can always be left.
enum class NavCommand { Up, Down, Left, Right, Next, Previous, Accept, Back };

enum class InputAction {
    Throttle,
    Brake,
    SteerLeft,
    SteerRight,
    Handbrake,
    CameraChange,
    Lights,
    IndicatorLeft,
    IndicatorRight,
    Hazards,
    Nitrous,
    Pause,
    Screenshot,
    Help,
    Ghost,
    Park,
    Count
};

// One bit per action in a recorded step.
static_assert(static_cast<size_t>(InputAction::Count) <= 32);

struct InputActionInfo {
    InputAction action;
    const char* name;   // as scripts and the settings write it
    const char* words;  // as the player reads it: "Steer left"
};
std::span<const InputActionInfo> InputActions();
const InputActionInfo* FindInputAction(std::string_view name);

// A controller's analogue input, beside the keys.
struct InputAxes {
    float throttle = 0, brake = 0;   // 0 to 1
    float steer = 0;                 // -1 full left to 1 full right
    float handbrake = 0, boost = 0;  // 0 to 1
    bool operator==(const InputAxes&) const = default;
};

// Everything the game can read of the controls in one step, one bit per action.
struct InputState {
    uint32_t held = 0, pressed = 0;
    InputAxes axes;
    bool operator==(const InputState&) const = default;
};

class Input {
public:
    explicit Input(World&) {}

    bool Held(InputAction a) const { return held_[Index(a)]; }
    // Went down since the last frame began.
    bool Pressed(InputAction a) const { return pressed_[Index(a)]; }
    // The keys and the controller together: the stronger pedal, the keys' steering unless the
    // stick is turned further. -1 full left to 1 full right.
    float Steer() const;
    float Throttle() const;
    float BrakeInput() const;
    float Handbrake() const;
    float Boost() const;

    // A controller's pedals and stick, as its last movement left them.
    InputAxes axes;

    // Pointer in screen pixels from the top left, and whether its main button is down.
    Vec2 pointer{0, 0};
    bool pointerDown = false;
    // A finger has touched the screen in this run: the on-screen controls may show themselves.
    bool touchSeen = false;

    // Called by whoever owns the keyboard.
    void SetHeld(InputAction a, bool down);
    // A press with nothing held, as an on-screen button gives: seen this step only.
    void Press(InputAction a) { pressed_[Index(a)] = true; }
    // Any key, click, touch or controller button, bound to an action or not: the title screen
    // waits for this to go quiet before it shows its demo, and any of it ends the demo.
    void NoteActivity() { ++activity_; }
    uint64_t Activity() const { return activity_; }
    // At the start of each frame: this frame's presses are forgotten.
    void BeginFrame() {
        pressed_.fill(false);
        nav_.clear();
        rawKey_.clear();
        rawPad_.clear();
    }
    // Someone else answered this press (a panel's back button took Esc): nobody else sees it.
    void ForgetPress(InputAction a) { pressed_[Index(a)] = false; }

    // Menu moves, taken by the screen's focus once each.
    void PushNav(NavCommand c) { nav_.push_back(c); }
    std::vector<NavCommand> TakeNav() { return std::exchange(nav_, {}); }

    // The last key (its position's name, "W") and controller button or axis ("a",
    // "lefttrigger", "leftx+") that went down, for a screen that asks for the next one.
    void SetRawKey(std::string name) { rawKey_ = std::move(name); }
    void SetRawPad(std::string name) { rawPad_ = std::move(name); }
    std::string TakeRawKey() { return std::exchange(rawKey_, {}); }
    std::string TakeRawPad() { return std::exchange(rawPad_, {}); }
    // While a screen waits for the next key, keys press nothing else: Esc must not pause.
    bool capturing = false;

    // The keys and axes as one record (the pointer is not part of it: clicks act on the UI).
    InputState State() const;
    void SetState(const InputState& state);

private:
    static size_t Index(InputAction a) { return static_cast<size_t>(a); }
    std::array<bool, static_cast<size_t>(InputAction::Count)> held_{};
    std::array<bool, static_cast<size_t>(InputAction::Count)> pressed_{};
    std::vector<NavCommand> nav_;
    std::string rawKey_, rawPad_;
    uint64_t activity_ = 0;
};

}  // namespace engine
