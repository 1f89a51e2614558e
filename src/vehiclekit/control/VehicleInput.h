#pragma once
// The player's controls for one world: the keyboard (the window maps keys to the engine's input
// actions; `keyboard` adds a state of its own for other sources), the on-screen controls when a
// level shows them, and a script's input. Which of them drives a vehicle is decided by the
// vehicle's list of input sources (DriverInputSources).
#include <array>
#include <functional>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "vehiclekit/control/DriverInput.h"

namespace engine {
class World;
}

namespace vehiclekit {

class VehicleInput {
public:
    explicit VehicleInput(engine::World& world);
    static VehicleInput& Of(engine::World& world);

    DriverInput keyboard;

    void SetScriptInput(const DriverInput& input) { script_.input = input; }
    void ClearScriptInput() { script_.input.reset(); }
    bool HasScriptInput() const { return script_.input.has_value(); }

    // The on-screen controls register themselves while they are active.
    void SetOnScreenControls(engine::Component* controls) { onScreen_ = controls; }
    engine::Component* OnScreenControls() const { return onScreen_.Get(); }

    // The player's sources: the script's input while set, the keyboard (always), the on-screen
    // controls while shown (else null).
    DriverInputSource& Script() { return script_; }
    DriverInputSource& Keyboard() { return keys_; }
    DriverInputSource* OnScreen() const;

    // True once for each press of a key action (lights, indicators), however many frames the
    // press stays marked.
    bool TakePress(engine::InputAction action);

    // While a replay plays, the player's vehicle hears the engine's input only (which the replay
    // fills): the window's own state, the on-screen controls and a script's input stand aside.
    void SetPlayback(bool on) { playback_ = on; }
    bool Playback() const { return playback_; }
    // What the sources beside the engine's input give the player now (the state of `keyboard`,
    // a script's input, the on-screen controls), merged as the vehicle merges them: what a
    // recording adds to the engine's input to keep the whole of the player's driving.
    DriverInput OtherSources() const;

    // The pause key: the first press stops game time, the next gives back the time scale it
    // found. Called once a frame wherever a vehicle is driven.
    void HandlePauseKey();
    bool PausedByKey() const { return pausedByKey_; }
    // A scene that shows its own pause panel takes the key while `owner` lives: each press
    // then calls `onPress` instead of stopping game time.
    void SetPauseKeyHandler(engine::Component* owner, std::function<void()> onPress) {
        pauseOwner_ = owner;
        pauseHandler_ = std::move(onPress);
    }

private:
    struct ScriptSource : DriverInputSource {
        std::optional<DriverInput> input;
        const bool* playback = nullptr;
        bool ReadInput(const VehicleController&, DriverInput& in) override;
    };
    struct KeyboardSource : DriverInputSource {
        VehicleInput* owner = nullptr;
        bool ReadInput(const VehicleController&, DriverInput& in) override;
    };

    engine::World& world_;
    std::array<bool, size_t(engine::InputAction::Count)> spent_{};
    ScriptSource script_;
    KeyboardSource keys_;
    engine::Ref<engine::Component> onScreen_;
    bool playback_ = false;
    bool pausedByKey_ = false;
    float scaleBeforePause_ = 1;
    engine::Ref<engine::Component> pauseOwner_;
    std::function<void()> pauseHandler_;
};

}  // namespace vehiclekit
