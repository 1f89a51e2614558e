#pragma once
// Player controls as the game and the vehicle package read them: which actions are held and
// which were pressed this frame. The window fills it from the keyboard; headless scripts set it
// directly. One per world.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class World;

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
    Count
};

struct InputActionInfo {
    InputAction action;
    const char* name;  // as scripts write it; the window's key table says which keys press it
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

    // Called by whoever owns the keyboard.
    void SetHeld(InputAction a, bool down);
    // Any key, click, touch or controller button, bound to an action or not: the title screen
    // waits for this to go quiet before it shows its demo, and any of it ends the demo.
    void NoteActivity() { ++activity_; }
    uint64_t Activity() const { return activity_; }
    // At the start of each frame: this frame's presses are forgotten.
    void BeginFrame() { pressed_.fill(false); }

private:
    static size_t Index(InputAction a) { return static_cast<size_t>(a); }
    std::array<bool, static_cast<size_t>(InputAction::Count)> held_{};
    std::array<bool, static_cast<size_t>(InputAction::Count)> pressed_{};
    uint64_t activity_ = 0;
};

}  // namespace engine
