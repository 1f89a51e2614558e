/*
 * Looks up the Animator anew each frame and writes the flag to its "waitingInCar" parameter, so a
 * figure without an Animator is skipped and other code need only set the flag.
 */
#include "game/missions/ClientTaxiAnimationController.h"

#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"

namespace game {

void ClientTaxiAnimationController::PerFrame() {
    if (auto* a = Object().GetComponent<engine::Animator>())
        a->SetBool("waitingInCar", isWaitingInCar);
}

void ClientTaxiAnimationController::Describe(
    engine::Description<ClientTaxiAnimationController>& d) {
    d.Field("isWaitingInCar", &ClientTaxiAnimationController::isWaitingInCar);
}

DS_REGISTER_COMPONENT(ClientTaxiAnimationController);

}  // namespace game
