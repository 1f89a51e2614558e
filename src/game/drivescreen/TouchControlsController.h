#pragma once
// Shows or hides the on-screen touch controls (pedals, steering, nitrous) as the player chose:
// always, never, or automatically, which shows them from the first touch of the screen on and
// keeps them out of the way of a player at a keyboard until then.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TouchControlsController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> touchControls;  // the object that holds them all

    // Whether the controls show under the player's choice, once a touch was or was not seen.
    bool Wanted() const;
    void Apply();

    static void Describe(engine::Description<TouchControlsController>& d) {
        d.Field("touchControls", &TouchControlsController::touchControls)
            .Operation("Apply", &TouchControlsController::Apply);
    }

protected:
    void FirstFrame() override { Apply(); }
    void PerFrame() override { Apply(); }
};

}  // namespace game
