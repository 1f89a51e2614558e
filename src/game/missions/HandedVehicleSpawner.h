#pragma once
// Puts the player in the vehicle the garage handed over: at its first frame, a copy of the game
// manager's `SelectedCar` is placed at this object's pose as the player's vehicle, with the
// garage's show objects off; the handed vehicle itself waits inactive. Stands in for the level
// start until the mission tracks place the vehicle themselves.
#include "engine/scene/Component.h"

namespace game {

class HandedVehicleSpawner : public engine::Behaviour {
public:
    static void Describe(engine::Description<HandedVehicleSpawner>&) {}

protected:
    void FirstFrame() override;
};

}  // namespace game
