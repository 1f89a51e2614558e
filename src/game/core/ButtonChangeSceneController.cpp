/*
 * Turns a button press into a request for a scene change. For scene 0 it first hands the game
 * manager the menu screen to open, which has to happen before gm.LoadScene, as that copies
 * loadStateIntro into gameState.
 */
#include "game/core/ButtonChangeSceneController.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"

namespace game {

void ButtonChangeSceneController::LoadScene() {
    // The same button cannot ask twice.
    if (auto* button = GetComponent<engine::Button>()) button->SetInteractable(false);
    GameManager& gm = *GameManager::instance;
    if (sceneIndex == 0) {
        gm.loadStateIntro = loadStateIntro;
        // A free ride returns to Intro, whatever screen this button names.
        if (gm.raceType == RaceType::FreeRide) gm.loadStateIntro = IntroState::Intro;
        gm.searchForGC = true;
    }
    gm.LoadScene(sceneIndex);
}

void ButtonChangeSceneController::Describe(engine::Description<ButtonChangeSceneController>& d) {
    d.Field("sceneIndex", &ButtonChangeSceneController::sceneIndex)
        .Field("loadStateIntro", &ButtonChangeSceneController::loadStateIntro)
        .Operation("LoadScene", &ButtonChangeSceneController::LoadScene);
}

DS_REGISTER_COMPONENT(ButtonChangeSceneController);

}  // namespace game
