/*
 * Turns the player's contact with one trigger into a flag on the point and passes it on to the
 * controller of its bay or fare. Entering and leaving share Report, so both obey the same filter
 * on the Player tag.
 */
#include "game/missions/ParkingPoint.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/missions/parkingDestinationController.h"

namespace game {

void ParkingPoint::Report(engine::Collider& other, bool touched) {
    if (other.Object().Tag() != "Player") return;
    isTouched = touched;
    // The flag is set before this exit, so a point without a controller still records the touch.
    if (!ppc) return;  // the free-city quests read isTouched themselves
    if (isTaxiPointer)
        ppc->SetTaxiState(locationType);
    else
        ppc->SetParkingPoints(ppNumber, touched);
}

void ParkingPoint::Describe(engine::Description<ParkingPoint>& d) {
    d.Field("ppNumber", &ParkingPoint::ppNumber)
        .Field("isTouched", &ParkingPoint::isTouched)
        .Field("ppc", &ParkingPoint::ppc)
        .Field("isTaxiPointer", &ParkingPoint::isTaxiPointer)
        .Field("locationType", &ParkingPoint::locationType);
}

DS_REGISTER_COMPONENT(ParkingPoint);

}  // namespace game
