#pragma once
// The title screen's way out of the game. Nothing is running there, so it leaves at once; every
// save the game makes is whole already, so leaving cuts nothing short.
#include "engine/scene/Component.h"

namespace game {

class QuitController : public engine::Behaviour {
public:
    void QuitGame();

    static void Describe(engine::Description<QuitController>& d) {
        d.Operation("QuitGame", &QuitController::QuitGame);
    }
};

}  // namespace game
