#pragma once
// The garage of the menu scene: the vehicle catalogue, buying and the start of a drive.
#include "engine/Component.h"

namespace game {

class GarageController : public engine::Behaviour {
public:
    int startedCount = 0;  // how often the garage was started

    void StartGarageData();

    static void Describe(engine::Description<GarageController>& d);
};

}  // namespace game
