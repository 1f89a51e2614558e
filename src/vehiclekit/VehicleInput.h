#pragma once
// The player's controls for one world: the keyboard mapping state (the app sets it each frame
// from the keys it maps), the on-screen controls when a level shows them, and a script's input,
// which replaces both while it is set.
#include <optional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "vehiclekit/DriverInput.h"

namespace engine {
class World;
}

namespace vehiclekit {

class VehicleInput {
public:
    explicit VehicleInput(engine::World&) {}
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

private:
    std::optional<DriverInput> script_;
    engine::Ref<engine::Component> onScreen_;
};

}  // namespace vehiclekit
