#include "game/frontend/GarageController.h"

namespace game {

void GarageController::StartGarageData() { ++startedCount; }

void GarageController::Describe(engine::Description<GarageController>& d) {
    d.Operation("StartGarageData", &GarageController::StartGarageData);
}

DS_REGISTER_COMPONENT(GarageController);

}  // namespace game
