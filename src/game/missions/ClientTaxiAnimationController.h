#pragma once
// Pushes a taxi passenger's waiting-in-the-car state to the figure's animator every frame.
#include "engine/scene/Component.h"

namespace game {

class ClientTaxiAnimationController : public engine::Behaviour {
public:
    bool isWaitingInCar = false;

    static void Describe(engine::Description<ClientTaxiAnimationController>& d);

protected:
    void PerFrame() override;
};

}  // namespace game
