#pragma once
// The handler of a button that asks for a scene change.
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace game {

class ButtonChangeSceneController : public engine::Behaviour {
public:
    int sceneIndex = 0;
    IntroState loadStateIntro = IntroState::Intro;  // the menu screen to open, for scene 0

    void LoadScene();

    static void Describe(engine::Description<ButtonChangeSceneController>& d);
};

}  // namespace game
