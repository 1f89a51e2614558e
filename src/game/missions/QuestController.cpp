/*
 * Offers a parking quest while the player's car stands in the trigger and counts the touched
 * corners of its bay. Entering hands the quest's data to the quest manager, which later calls back
 * here for the count and then for the reset.
 */
#include "game/missions/QuestController.h"

#include "engine/physics/Collider.h"
#include "game/missions/ParkingPoint.h"
#include "game/missions/QuestManagaer.h"
#include "game/vehicle/CarDetailController.h"

namespace game {

void QuestController::ResetParkingPoints() {
    for (const auto& o : parkingPoints)
        if (auto* p = o ? o->GetComponent<ParkingPoint>() : nullptr) p->isTouched = false;
}

// Gives 0 to the number of corners: three touched out of four give 3. Empty entries and objects
// without a ParkingPoint are passed over.
int QuestController::GetParkingPositions() const {
    int touched = 0;
    for (const auto& o : parkingPoints)
        if (auto* p = o ? o->GetComponent<ParkingPoint>() : nullptr; p && p->isTouched) ++touched;
    return touched;
}

void QuestController::TriggerEnter(engine::Collider& other) {
    QuestManagaer* m = QuestManagaer::instance.Get();
    if (!m || m->playerIsInQuest) return;
    engine::SceneObject& o = other.Object();
    if (o.Tag() != "Player" || isLocation) return;
    // Taxi cars get no parking quests.
    auto* detail = o.GetComponent<CarDetailController>();
    if (detail && detail->isTaxiCar) return;
    // The manager reads the time budget and the offer from the QuestController on selfController,
    // which FirstFrame sets to this object.
    m->StartQuest(qustNumber, parkLocation.Get(), parkingInstance.Get(), selfController.Get());
}

void QuestController::TriggerLeave(engine::Collider& other) {
    QuestManagaer* m = QuestManagaer::instance.Get();
    if (!m || other.Object().Tag() != "Player" || isLocation) return;
    // After the player has accepted, this finds no modal, because ConfirmStartQuest has already
    // closed it.
    m->CloseQuestModal();
}

void QuestController::Describe(engine::Description<QuestController>& d) {
    using T = QuestController;
    d.Field("qustNumber", &T::qustNumber)
        .Field("timeToElaps", &T::timeToElaps)
        .Field("offer", &T::offer)
        .Field("isLocation", &T::isLocation)
        .Field("parkLocation", &T::parkLocation)
        .Field("parkingInstance", &T::parkingInstance)
        .Field("selfController", &T::selfController)
        .Field("parkingPoints", &T::parkingPoints)
        .Operation("ResetParkingPoints", &T::ResetParkingPoints);
}

DS_REGISTER_COMPONENT(QuestController);

}  // namespace game
