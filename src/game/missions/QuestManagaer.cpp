/*
 * Runs one quest at a time as a set of flags that several entry points move along. A parking quest
 * goes from StartQuest, which stores the proposal, through ConfirmStartQuest and the countdown in
 * LatePerFrame to FinishQuestOnTime, which works out the reward. A taxi fare goes from
 * StartTaxiQuest straight to FinishTaxiQuest, with no countdown. Both end in
 * CloseModalAndCollectReward, where rewardDue_ ensures that a result is credited once. The manager
 * outlives the level, so it holds level objects by references that may turn null.
 */
#include "game/missions/QuestManagaer.h"

#include <string>

#include "engine/core/Text.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/QuestController.h"
#include "game/missions/UiQuestController.h"
#include "game/services/MediationAdsManager.h"
#include "game/vehicle/CarAttachmentsController.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

engine::Ref<QuestManagaer> QuestManagaer::instance;

namespace {

// Accepts null, so an unset reference or a missing child can be passed straight in.
void SetActive(engine::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

// A component of the player's active vehicle, if there is one.
template <class T>
T* OnPlayerVehicle(engine::World& world) {
    // Looked up on each call and not kept, because a respawn replaces the active vehicle.
    auto* m = vehiclekit::VehicleSceneManager::Find(world);
    auto* car = m ? m->activePlayerVehicle.Get() : nullptr;
    return car ? car->GetComponent<T>() : nullptr;
}

// A copy of a modal template, made active.
engine::SceneObject* OpenFromTemplate(engine::World& world, engine::SceneObject* modal) {
    // An unset template opens nothing, and callers must cope with the null result.
    if (!modal) return nullptr;
    modal->SetActive(true);
    return &world.Copy(*modal);
}

}  // namespace

// The first manager stays. One created later, for instance by loading its scene again, destroys
// its own object and leaves the instance as it is.
void QuestManagaer::Created() {
    if (instance && instance.Get() != this) {
        GetWorld().Destroy(Object());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(Object());
}

engine::SceneObject* QuestManagaer::FinishParkButton() const {
    // The panel names its own Object type, so the owner is asked for through the base.
    return casyCanvas ? casyCanvas->engine::Component::Object().FindChild(kFinishParkButton)
                      : nullptr;
}

void QuestManagaer::StartQuest(int qustNumber, engine::SceneObject* parkLocationArg,
                               engine::SceneObject* parkingInstance,
                               engine::SceneObject* selfController) {
    // The panel belongs to the level while this manager survives it, so it is looked up again for
    // each proposal.
    engine::SceneObject* panel = GetWorld().FindWithTag("CasyCanvas");
    casyCanvas = panel ? panel->GetComponent<CasyCanvasController>() : nullptr;
    parkLocation = parkLocationArg;
    parkingPrefab = parkingInstance;
    currentQuestController =
        selfController ? selfController->GetComponent<QuestController>() : nullptr;
    questNumber = qustNumber;
    // The time and the offer are copied, so the countdown uses up this manager's timeToElaps and
    // leaves the quest point's own value whole for another try.
    if (currentQuestController) {
        timeToElaps = currentQuestController->timeToElaps;
        offer = currentQuestController->offer;
    }
    // Without a panel there is no label, and the countdown still runs, only unseen.
    timeToElapsUI = casyCanvas ? casyCanvas->Timer : nullptr;
    ShowQuestModal();
}

void QuestManagaer::ShowQuestModal() {
    // Keeps a proposal that is already open, so repeated calls do not pile up modals.
    if (UiQuestModalInstance) return;
    UiQuestModalInstance = OpenFromTemplate(GetWorld(), UiQuestModal.Get());
}

void QuestManagaer::CloseQuestModal() {
    if (UiQuestModalInstance) GetWorld().Destroy(*UiQuestModalInstance);
    UiQuestModalInstance = nullptr;
}

void QuestManagaer::ConfirmStartQuest() {
    // Only a proposed quest can be accepted: a stray second press must not restart the count.
    if (playerIsInQuest || !currentQuestController) return;
    SetActive(parkingPrefab.Get(), true);
    CloseQuestModal();
    // Counting starts only here, so the time spent reading the proposal costs the player nothing.
    startCounter = true;
    if (auto* pointers = OnPlayerVehicle<CarAttachmentsController>(GetWorld()))
        pointers->StartPointing(parkLocation.Get());
    if (auto* detail = OnPlayerVehicle<CarDetailController>(GetWorld()))
        detail->isCursaTaxiStarted = true;
    // From here on LatePerFrame watches that the quest's controller still exists, and drops the
    // quest if it goes.
    playerIsInQuest = true;
}

void QuestManagaer::ArrivedOnParkingSpot() {
    SetActive(FinishParkButton(), true);
}

// Leaves a running quest untouched. An open parking proposal is closed and its controller cleared,
// so ConfirmStartQuest can no longer accept it. startCounter is not set, which is why LatePerFrame
// does no counting for a fare.
void QuestManagaer::StartTaxiQuest(engine::SceneObject& stand, engine::SceneObject* dropOff) {
    if (playerIsInQuest) return;
    CloseQuestModal();
    currentQuestController = nullptr;
    taxiStand_ = &stand;
    parkLocation = dropOff;
    parkingPrefab = nullptr;
    if (auto* pointers = OnPlayerVehicle<CarAttachmentsController>(GetWorld()))
        pointers->StartPointing(dropOff);
    taxiQuest_ = true;
    playerIsInQuest = true;
}

void QuestManagaer::FinishTaxiQuest(int fare) {
    // An open finish modal means the fare is already judged; a second call must not make the
    // reward due again.
    if (!playerIsInQuest || !taxiQuest_ || UiFinishQuestModalInstance) return;
    offerResult = fare;
    rewardDue_ = true;
    engine::SceneObject* modal = OpenFromTemplate(GetWorld(), UiFinishTaxiQuestModal.Get());
    UiFinishQuestModalInstance = modal;
    // Before the modal's first frame, which shows its own amount.
    if (auto* ui = modal ? modal->GetComponent<UiQuestController>() : nullptr) {
        ui->sumaResult = fare;
        auto* m = vehiclekit::VehicleSceneManager::Find(GetWorld());
        // EndQuest reads this reference from the modal to hand control back to the player.
        ui->carController = m ? m->activePlayerVehicle.Get() : nullptr;
    }
}

void QuestManagaer::LatePerFrame() {
    // The level that held the quest is gone (back to the menu): nothing of it stays running.
    if (playerIsInQuest &&
        !(taxiQuest_ ? taxiStand_.Get() != nullptr : currentQuestController.Get() != nullptr))
        EndWithoutPay();
    parkingPoints = playerIsInQuest && currentQuestController
                        ? currentQuestController->GetParkingPositions()
                        : 0;
    if (!startCounter) return;
    // The car on the bay's markers is the arrival: the finish-parking button shows.
    if (parkingPoints > 0) {
        // The button is switched on once and not again while it is active; FinishQuestOnTime hides
        // it.
        engine::SceneObject* b = FinishParkButton();
        if (b && !b->ActiveSelf()) ArrivedOnParkingSpot();
    }
    // 0.025 a game step: the quest lasts as long at any frame rate and waits while paused.
    const int steps = GetWorld().GetTime().gameSteps;
    if (steps == 0) return;
    // At 0.025 a step, a budget of 30 lasts about 1200 steps. A frame that covers several game
    // steps subtracts once for each.
    for (int i = 0; i < steps; ++i) timeToElaps -= 0.025f;
    if (timeToElapsUI) {
        // Shows at most the first three characters: a text of 9.975 appears as 9.9, and 120.5 as
        // 120.
        std::string g = engine::text::Real(timeToElaps);
        size_t n = g.size() == 1 ? 1 : g.size() == 2 ? 2 : 3;
        timeToElapsUI->SetText("Time Left: " + g.substr(0, n) + "'s");
    }
    // Tested with <= because repeated float subtraction need not land exactly on zero, and several
    // steps in one frame can pass it.
    if (timeToElaps <= 0) {
        startCounter = false;
        FinishQuestOnTime();
    }
}

// Reached when the time runs out and also as a described operation, so it has to stand being
// called early or twice. Ending early clears startCounter, which stops LatePerFrame from judging
// the quest again.
void QuestManagaer::FinishQuestOnTime() {
    if (!playerIsInQuest || taxiQuest_) return;  // a quest already judged, or a taxi fare
    startCounter = false;
    if (timeToElapsUI) timeToElapsUI->SetText("");
    if (!UiFinishQuestModalInstance) {
        // The corners are counted before ResetParkingPoints runs and the bay is switched off, as
        // either could change the count. Three corners at an offer of 50 with a boost of 2 give
        // 300; with no corner touched the result is 0.
        parkingPoints = currentQuestController ? currentQuestController->GetParkingPositions() : 0;
        int boost = PointsManager::instance ? PointsManager::instance->GetBoostCreditPower() : 0;
        offerResult = parkingPoints * offer * boost;
        rewardDue_ = true;
    }
    if (currentQuestController) currentQuestController->ResetParkingPoints();
    SetActive(parkingPrefab.Get(), false);
    SetActive(FinishParkButton(), false);
    if (!UiFinishQuestModalInstance)
        UiFinishQuestModalInstance = OpenFromTemplate(GetWorld(), UiFinishQuestModal.Get());
}

// The single amount is paid and the quest ended at once. The double only asks for an advert here,
// and the callback does the paying and ending.
void QuestManagaer::CloseModalAndCollectReward(bool isDouble) {
    if (auto* pointers = OnPlayerVehicle<CarAttachmentsController>(GetWorld()))
        pointers->StopPointing();
    if (!isDouble) {
        CollectReward(false);
        EndQuest();
        return;
    }
    // The double follows a rewarded advert, as the mission's doubled reward does: its reward
    // pays and ends the quest. Until then the modal stays open, so an advert closed early, one
    // that fails to show or none ready leaves the single amount to take.
    MediationAdsManager* adverts = MediationAdsManager::instance.Get();
    if (!rewardDue_ || !adverts) return;
    // The callback may run after this call has returned. The captured reference shows whether the
    // manager still exists, and rewardDue_ is tested again because the player may have taken the
    // single amount meanwhile.
    engine::Ref<QuestManagaer> self = this;
    adverts->ShowRewardedAdFor(Ads::AndroidRewardDoubleUpIncome, [self] {
        if (!self || !self->rewardDue_) return;
        self->CollectReward(true);
        self->EndQuest();
    });
}

void QuestManagaer::CollectReward(bool isDouble) {
    if (!rewardDue_) return;
    // Dropped before the credit, so a second press or a late advert callback finds nothing due.
    rewardDue_ = false;
    GameManager* gm = GameManager::instance.Get();
    PointsManager* pm = PointsManager::instance.Get();
    if (!gm || !pm || !gm->playerData) return;
    gm->SavingStep([&] {
        pm->playerData = gm->playerData;
        // Widened to 64 bits before doubling: a result of 2,000,000,000 doubles to 4,000,000,000,
        // which a 32-bit int cannot hold.
        pm->playerData->cash = WrappingAdd(pm->playerData->cash,
                                           static_cast<int64_t>(offerResult) * (isDouble ? 2 : 1));
        pm->SaveCreditsToPlayer();
    });
}

// Pays nothing itself, so CollectReward has to come first. Clearing playerIsInQuest is what lets
// another quest or fare be accepted.
void QuestManagaer::EndQuest() {
    if (auto* pointers = OnPlayerVehicle<CarAttachmentsController>(GetWorld()))
        pointers->StopPointing();
    playerIsInQuest = false;
    taxiQuest_ = false;
    if (engine::SceneObject* modal = UiFinishQuestModalInstance.Get()) {
        // A taxi fare's modal gives the wheel back whichever of its amounts ended it.
        auto* ui = modal->GetComponent<UiQuestController>();
        // Control is given back before the modal is destroyed, because the reference to the car
        // lives on the modal's own component.
        if (ui && ui->isTaxi && ui->carController) ui->carController->canControl = true;
        GetWorld().Destroy(*modal);
    }
    UiFinishQuestModalInstance = nullptr;
}

void QuestManagaer::CloseOnActionQuestModal() {
    if (UiOnActionQuestModalInstance) GetWorld().Destroy(*UiOnActionQuestModalInstance);
}

// Only forgets the modals and does not destroy them, unlike EndQuest. Clearing rewardDue_ also
// makes an advert callback that arrives afterwards do nothing.
void QuestManagaer::EndWithoutPay() {
    if (auto* pointers = OnPlayerVehicle<CarAttachmentsController>(GetWorld()))
        pointers->StopPointing();
    playerIsInQuest = false;
    startCounter = false;
    rewardDue_ = false;
    taxiQuest_ = false;
    UiQuestModalInstance = nullptr;
    UiFinishQuestModalInstance = nullptr;
}

void QuestManagaer::Describe(engine::Description<QuestManagaer>& d) {
    using T = QuestManagaer;
    d.Field("currentQuestController", &T::currentQuestController)
        .Field("UiQuestModal", &T::UiQuestModal)
        .Field("UiFinishQuestModal", &T::UiFinishQuestModal)
        .Field("UiFinishTaxiQuestModal", &T::UiFinishTaxiQuestModal)
        .Field("timeToElaps", &T::timeToElaps)
        .Field("offer", &T::offer)
        .Field("offerResult", &T::offerResult)
        .Field("parkingPoints", &T::parkingPoints)
        .Field("playerIsInQuest", &T::playerIsInQuest)
        .Field("questNumber", &T::questNumber)
        .Operation("ConfirmStartQuest", &T::ConfirmStartQuest)
        .Operation("ShowQuestModal", &T::ShowQuestModal)
        .Operation("CloseQuestModal", &T::CloseQuestModal)
        .Operation("ArrivedOnParkingSpot", &T::ArrivedOnParkingSpot)
        .Operation("FinishQuestOnTime", &T::FinishQuestOnTime)
        .Operation("CloseModalAndCollectReward", &T::CloseModalAndCollectReward)
        .Operation("CollectReward", &T::CollectReward)
        .Operation("CloseOnActionQuestModal", &T::CloseOnActionQuestModal);
}

DS_REGISTER_COMPONENT(QuestManagaer);

}  // namespace game
