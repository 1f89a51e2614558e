/*
 * Runs one fare at a time for a taxi stand, with `running_` telling a waiting stand from a fare
 * under way. TriggerEnter checks that a fare may start and hands over to TakePassenger, which sets
 * the scene and tells the quest manager. PerFrame then watches the car until it has all but
 * stopped near the destination, and LetPassengerOut ends the fare. If the manager's quest ends
 * first, PerFrame puts the stand back to waiting.
 */
#include "game/missions/TaxiQuestController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/missions/QuestManagaer.h"
#include "game/missions/TaxiClientDestinationController.h"
#include "game/missions/TaxiPassenger.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

namespace {

vehiclekit::VehicleController* PlayerCar(engine::World& world) {
    auto* m = vehiclekit::VehicleSceneManager::Find(world);
    return m ? m->activePlayerVehicle.Get() : nullptr;
}

}  // namespace

// An index outside the list gives null, not a neighbour: with three destinations, -1 and 3 both
// name none.
engine::SceneObject* TaxiQuestController::Destination() const {
    if (!destinations || destinationIndex < 0) return nullptr;
    const auto& list = destinations->TaxiClientDestinations;
    return static_cast<size_t>(destinationIndex) < list.size()
               ? list[static_cast<size_t>(destinationIndex)].Get()
               : nullptr;
}

void TaxiQuestController::TriggerEnter(engine::Collider& other) {
    QuestManagaer* m = QuestManagaer::instance.Get();
    // A second fare cannot start during another quest or while this stand's own fare runs.
    if (!m || m->playerIsInQuest || running_) return;
    engine::SceneObject& o = other.Object();
    if (o.Tag() != "Player") return;
    auto* detail = o.GetComponent<CarDetailController>();
    if (!detail || !detail->isTaxiCar) return;  // a passenger waits for a taxi only
    TakePassenger();
}

void TaxiQuestController::TakePassenger() {
    engine::SceneObject* place = Destination();
    // Checked before anything changes, so a stand with a bad index keeps its passenger waiting and
    // stays ready.
    if (!place) {
        GetWorld().GetLog().Write("TaxiQuestController on " + Object().Path() +
                                  ": no destination " + std::to_string(destinationIndex));
        return;
    }
    running_ = true;
    if (client) client->SetActive(false);
    if (dropOff) {
        dropOff->transform.SetPosition(place->transform.Position());
        dropOff->SetActive(true);
    }
    // A stand charges its fixed fare, shown on the meter from the start: a counting meter
    // would pay for dawdling on a fare that has no countdown.
    BoardTaxiPassenger(GetWorld(), &Object(), true, static_cast<float>(fare));
    // The manager is used unchecked here because TriggerEnter, the only caller, has already found
    // it. Without a marker the destination itself is passed on.
    QuestManagaer::instance->StartTaxiQuest(Object(), dropOff ? dropOff.Get() : place);
}

void TaxiQuestController::PerFrame() {
    if (!running_) return;
    QuestManagaer* m = QuestManagaer::instance.Get();
    // The quest went without this fare (the manager ended it): the passenger waits again.
    if (!m || !m->playerIsInQuest) {
        running_ = false;
        if (dropOff) dropOff->SetActive(false);
        if (client) client->SetActive(true);
        return;
    }
    vehiclekit::VehicleController* car = PlayerCar(GetWorld());
    engine::SceneObject* place = Destination();
    if (!car || !place) return;
    engine::Vec3 gap = car->Object().transform.Position() - place->transform.Position();
    // Height is left out, so a destination set above or below the car still counts. A gap of (3,
    // 2, 2) measures 3.6 m and is inside the default 4 m; with height it would be 4.1 m and miss.
    gap.y = 0;
    if (glm::length(gap) > arriveRadius || car->speed > arriveSpeed) return;
    LetPassengerOut();
}

void TaxiQuestController::LetPassengerOut() {
    // Cleared first, so the next frame's PerFrame does not end the same fare again.
    running_ = false;
    if (vehiclekit::VehicleController* car = PlayerCar(GetWorld())) car->canControl = false;
    if (dropOff) dropOff->SetActive(false);
    if (arrived && Destination()) {
        // Beside the car, on the kerb side of the destination.
        arrived->transform.SetPosition(Destination()->transform.Position() +
                                       engine::Vec3{2.6f, 0, 0});
    }
    // Comes after the move above, so the passenger is already in place when "Arrived" is switched
    // on.
    BoardTaxiPassenger(GetWorld(), &Object(), false);
    if (client) client->SetActive(true);  // the next passenger waits at the stand
    if (QuestManagaer* m = QuestManagaer::instance.Get()) m->FinishTaxiQuest(fare);
}

void TaxiQuestController::Describe(engine::Description<TaxiQuestController>& d) {
    using T = TaxiQuestController;
    d.Field("fare", &T::fare)
        .Field("client", &T::client)
        .Field("destinations", &T::destinations)
        .Field("destinationIndex", &T::destinationIndex)
        .Field("dropOff", &T::dropOff)
        .Field("arrived", &T::arrived)
        .Field("arriveRadius", &T::arriveRadius)
        .Field("arriveSpeed", &T::arriveSpeed);
}

DS_REGISTER_COMPONENT(TaxiQuestController);

}  // namespace game
