#include "game/missions/inGameSpeedLimitController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/missions/CasyCanvasController.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"

namespace game {

void inGameSpeedLimitController::TriggerEnter(engine::Collider& other) {
    GameManager& gm = *GameManager::instance;
    engine::SceneObject& car = other.Object();
    if (car.Tag() != "Player" || !gm.isActiveSpeedLimitInGame) return;
    auto* controller = car.GetComponent<vehiclekit::VehicleController>();
    auto* detail = car.GetComponent<CarDetailController>();
    if (!controller || !detail) return;  // a "Player" collider off the vehicle's own object
    // Only a pass at or above the limit is a warning: the police come for speeding, not for
    // driving past the sign.
    if (controller->speed < gm.maxSpeedLimitAllowed) return;
    detail->speedLimitWarnings += 1;
    engine::SceneObject* canvas = GetWorld().FindWithTag("CasyCanvas");
    engine::Ref<CasyCanvasController> p =
        canvas ? canvas->GetComponent<CasyCanvasController>() : nullptr;
    p->ShowSpeedLimitWarning(detail->speedLimitWarnings);
    if (detail->speedLimitWarnings >= gm.maxSpeedLimitWarningAllowed) {
        engine::Ref<GameManager> manager = &gm;
        gm.WaitFunc(0.5f, [manager, p] {
            if (!manager || !p) return;  // the level is gone
            manager->PauseGame();
            p->ShowPoliceModal(PoliceModalType::SpeedLimit);
        });
    }
}

void inGameSpeedLimitController::Describe(engine::Description<inGameSpeedLimitController>&) {}

DS_REGISTER_COMPONENT(inGameSpeedLimitController);

}  // namespace game
