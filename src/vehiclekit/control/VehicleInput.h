#pragma once
// The player's controls for one world: the keyboard (the window maps keys to the engine's input
// actions; `keyboard` adds a state of its own for other sources), the on-screen controls when a
// level shows them, and a script's input, which replaces both while it is set.
#include <array>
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
    explicit VehicleInput(engine::World& world) : world_(world) {}
    static VehicleInput& Of(engine::World& world);

    DriverInput keyboard;

    void SetScriptInput(const DriverInput& input) { script_ = input; }
    void ClearScriptInput() { script_.reset(); }
    bool HasScriptInput() const { return script_.has_value(); }

    // The on-screen controls register themselves while they are active.
    void SetOnScreenControls(engine::Component* controls) { onScreen_ = controls; }
    engine::Component* OnScreenControls() const { return onScreen_.Get(); }

    // What the player does to `vehicle`: the script's input, else the keyboard and the
    // on-screen controls together (the stronger of the two on each pedal).
    DriverInput PlayerInput(const VehicleController& vehicle) const;

    // True once for each press of a key action (lights, indicators), however many frames the
    // press stays marked.
    bool TakePress(engine::InputAction action);

private:
    engine::World& world_;
    std::array<bool, size_t(engine::InputAction::Count)> spent_{};
    std::optional<DriverInput> script_;
    engine::Ref<engine::Component> onScreen_;
};

}  // namespace vehiclekit
