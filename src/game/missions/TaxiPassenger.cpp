/*
 * Switches a fare between riding and dropped off: the meter, the passenger in the player's car and
 * the one at the drop-off change together in one call.
 */
#include "game/missions/TaxiPassenger.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/missions/ClientTaxiAnimationController.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

void BoardTaxiPassenger(engine::World& world, engine::SceneObject* track, bool aboard,
                        float fixedFare) {
    auto* m = vehiclekit::VehicleSceneManager::Find(world);
    auto* car = m ? m->activePlayerVehicle.Get() : nullptr;
    auto* detail = car ? car->GetComponent<CarDetailController>() : nullptr;
    if (detail && !aboard) detail->EndFare();
    if (detail && aboard) fixedFare >= 0 ? detail->StartFlatFare(fixedFare) : detail->StartFare();
    // A car without a passenger figure, or no player car at all, skips this block; the track's
    // "Arrived" child is still switched below.
    if (detail && detail->clientTaxi) {
        detail->clientTaxi->SetActive(aboard);
        if (auto* a = detail->clientTaxi->GetComponent<ClientTaxiAnimationController>())
            a->isWaitingInCar = aboard;
    }
    if (engine::SceneObject* arrived = track ? track->FindChild("Arrived") : nullptr)
        arrived->SetActive(!aboard);
}

}  // namespace game
