/*
 * Copies the fare text of the player's taxi onto the dashboard each frame, reading the active
 * vehicle anew every time. Nothing here switches the trip panel on again once it is off.
 */
#include "game/missions/TaxiTripDisplay.h"

#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

void TaxiTripDisplay::PerFrame() {
    auto* m = vehiclekit::VehicleSceneManager::Find(GetWorld());
    auto* car = m ? m->activePlayerVehicle.Get() : nullptr;
    auto* detail = car ? car->GetComponent<CarDetailController>() : nullptr;
    if (taxiTrip && taxiTrip->ActiveSelf() && !(detail && detail->isTaxiCar))
        taxiTrip->SetActive(false);
    // The panel's state is tested again because the check above may just have switched it off.
    if (taxiTrip && taxiTrip->ActiveSelf() && tripPrice && detail && detail->incomeCeasTaxi)
        tripPrice->SetText(detail->incomeCeasTaxi->text);
}

void TaxiTripDisplay::Describe(engine::Description<TaxiTripDisplay>& d) {
    d.Field("taxiTrip", &TaxiTripDisplay::taxiTrip).Field("tripPrice", &TaxiTripDisplay::tripPrice);
}

DS_REGISTER_COMPONENT(TaxiTripDisplay);

}  // namespace game
