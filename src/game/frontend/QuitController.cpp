/*
 * Asks the platform to quit as soon as its one operation is called.
 */
#include "game/frontend/QuitController.h"

#include "engine/scene/World.h"

namespace game {

void QuitController::QuitGame() {
    GetWorld().GetPlatform().RequestQuit();
}

DS_REGISTER_COMPONENT(QuitController);

}  // namespace game
