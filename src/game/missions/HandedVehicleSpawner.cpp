/*
 * Swaps the handed vehicle for a spawned copy once, at the first frame. With no game manager or no
 * selected vehicle it logs a line and leaves the scene as it is.
 */
#include "game/missions/HandedVehicleSpawner.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

void HandedVehicleSpawner::FirstFrame() {
    GameManager* gm = GameManager::instance.Get();
    vehiclekit::VehicleController* handed = gm ? gm->SelectedCar.Get() : nullptr;
    if (!handed) {
        // A level opened on its own (a test run of the scene) drives what the scene holds.
        GetWorld().GetLog().Write("HandedVehicleSpawner: no vehicle was handed over");
        return;
    }
    handed->Object().SetActive(false);
    const engine::Transform& at = GetTransform();
    vehiclekit::VehicleController& driven =
        vehiclekit::VehicleSceneManager::Of(GetWorld())
            .SpawnPlayerVehicle(*handed, at.Position(), at.Rotation());
    // Acts on the copy the player drives, not on the handed vehicle; a copy without a
    // CarDetailController is left alone.
    if (auto* details = driven.Object().GetComponent<CarDetailController>())
        details->HideFaruriForShow();
}

DS_REGISTER_COMPONENT(HandedVehicleSpawner);

}  // namespace game
