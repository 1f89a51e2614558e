#pragma once
// Player controls as the game and the vehicle package read them: which actions are held and
// which were pressed this frame, and a controller's analogue pedals and stick. The window fills
// it from the keyboard and the controller; headless scripts set it directly; a replay puts back
// what it recorded. One per world.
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

// One bit per action in a recorded step.
static_assert(static_cast<size_t>(InputAction::Count) <= 32);

struct InputActionInfo {
    InputAction action;
    const char* name;  // as scripts write it; the window's key table says which keys press it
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

    // Called by whoever owns the keyboard.
    void SetHeld(InputAction a, bool down);
    // Any key, click, touch or controller button, bound to an action or not: the title screen
    // waits for this to go quiet before it shows its demo, and any of it ends the demo.
    void NoteActivity() { ++activity_; }
    uint64_t Activity() const { return activity_; }
    // At the start of each frame: this frame's presses are forgotten.
    void BeginFrame() { pressed_.fill(false); }

    // The keys and axes as one record (the pointer is not part of it: clicks act on the UI).
    InputState State() const;
    void SetState(const InputState& state);

private:
    static size_t Index(InputAction a) { return static_cast<size_t>(a); }
    std::array<bool, static_cast<size_t>(InputAction::Count)> held_{};
    std::array<bool, static_cast<size_t>(InputAction::Count)> pressed_{};
    uint64_t activity_ = 0;
};

}  // namespace engine
