#pragma once
// Player controls as the game and the vehicle package read them: which actions are held and
// which were pressed this frame. The window fills it from the keyboard; headless scripts set it
// directly (both through the bindings of the window's PlayerControls). One per world.
#include <array>
#include <cstddef>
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
    Count
};

struct InputActionInfo {
    InputAction action;
    const char* name;   // as scripts and the settings write it
    const char* words;  // as the player reads it: "Steer left"
};
std::span<const InputActionInfo> InputActions();
const InputActionInfo* FindInputAction(std::string_view name);

class Input {
public:
    explicit Input(World&) {}

    bool Held(InputAction a) const { return held_[Index(a)]; }
    // Went down since the last frame began.
    bool Pressed(InputAction a) const { return pressed_[Index(a)]; }
    // -1 full left to 1 full right.
    float Steer() const {
        return (Held(InputAction::SteerRight) ? 1.0f : 0.0f) -
               (Held(InputAction::SteerLeft) ? 1.0f : 0.0f);
    }
    float Throttle() const { return Held(InputAction::Throttle) ? 1.0f : 0.0f; }
    float BrakeInput() const { return Held(InputAction::Brake) ? 1.0f : 0.0f; }

    // Pointer in screen pixels from the top left, and whether its main button is down.
    Vec2 pointer{0, 0};
    bool pointerDown = false;
    // A finger has touched the screen in this run: the on-screen controls may show themselves.
    bool touchSeen = false;

    // Called by whoever owns the keyboard.
    void SetHeld(InputAction a, bool down);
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

private:
    static size_t Index(InputAction a) { return static_cast<size_t>(a); }
    std::array<bool, static_cast<size_t>(InputAction::Count)> held_{};
    std::array<bool, static_cast<size_t>(InputAction::Count)> pressed_{};
    std::vector<NavCommand> nav_;
    std::string rawKey_, rawPad_;
};

}  // namespace engine
