/*
 * Decides anew each frame whether the touch controls show, so a changed setting or the first touch
 * takes effect without an event.
 */
#include "game/drivescreen/TouchControlsController.h"

#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/World.h"

namespace game {

bool TouchControlsController::Wanted() const {
    engine::World& world = GetWorld();
    const auto* settings = world.FindService<engine::PlayerSettings>();
    // Missing settings count as Automatic, and Automatic without an input service means hidden.
    const engine::TouchControls choice =
        settings ? settings->Values().touchControls : engine::TouchControls::Automatic;
    switch (choice) {
        case engine::TouchControls::On:
            return true;
        case engine::TouchControls::Off:
            return false;
        case engine::TouchControls::Automatic:
            break;
    }
    const auto* input = world.FindService<engine::Input>();
    return input && input->touchSeen;
}

void TouchControlsController::Apply() {
    engine::SceneObject* o = touchControls.Get();
    if (!o) return;
    const bool wanted = Wanted();
    // Switches only on a difference, since Apply runs every frame.
    if (o->ActiveSelf() != wanted) o->SetActive(wanted);
}

DS_REGISTER_COMPONENT(TouchControlsController);

}  // namespace game
