#include "game/missions/UiQuestController.h"

#include <string>

#include "engine/core/Text.h"
#include "engine/scene/World.h"
#include "game/missions/QuestManagaer.h"

namespace game {

namespace {

void Write(const UiQuestController::Label& l, const std::string& text) {
    if (l) l->SetText(text);
}

// The quest modal's buttons call the one live manager, which a scene file cannot name: the
// manager kept from an earlier visit is not the one the level file brings.
void BindToManager(const engine::Ref<engine::Button>& b, const char* operation) {
    QuestManagaer* m = QuestManagaer::instance.Get();
    if (!b || !m) return;
    engine::Binding call;
    call.target = &m->Object();
    call.component = "QuestManagaer";
    call.operation = operation;
    b->onClick.push_back(call);
}

}  // namespace

void UiQuestController::FirstFrame() {
    QuestManagaer* m = QuestManagaer::instance.Get();
    if (!m) return;
    using engine::text::Int;
    if (!isRewardModal) {
        Write(QuestNr, "Parking Quest nr." + Int(m->questNumber));
        Write(Time, engine::text::Real(m->timeToElaps) + "s");
        Write(Offer, Int(4 * static_cast<int64_t>(m->offer)) + "$");
        BindToManager(YesUiBtn, "ConfirmStartQuest");
        BindToManager(NoUiBtn, "CloseQuestModal");
        return;
    }
    if (isTaxi)
        Write(subTitle, "You have finished your taxi quest.");
    else
        sumaResult = m->offerResult;
    Write(resultOffer, Int(sumaResult) + "$");
    Write(doubleOffer, Int(2 * static_cast<int64_t>(sumaResult)) + "$");
}

void UiQuestController::FinishParkingQuest(bool isDouble) {
    QuestManagaer* m = QuestManagaer::instance.Get();
    if (!m) return;
    // A taxi fare's amount is its own; the manager gives the wheel back when the fare is paid.
    if (isTaxi) m->offerResult = sumaResult;
    m->CloseModalAndCollectReward(isDouble);
}

void UiQuestController::Close() {
    GetWorld().Destroy(Object());
}

void UiQuestController::Describe(engine::Description<UiQuestController>& d) {
    using T = UiQuestController;
    d.Field("YesUiBtn", &T::YesUiBtn)
        .Field("NoUiBtn", &T::NoUiBtn)
        .Field("RewardUiBtn", &T::RewardUiBtn)
        .Field("RewardArea", &T::RewardArea)
        .Field("carController", &T::carController)
        .Field("isRewardModal", &T::isRewardModal)
        .Field("isTaxi", &T::isTaxi)
        .Field("sumaResult", &T::sumaResult)
        .Field("QuestNr", &T::QuestNr)
        .Field("Time", &T::Time)
        .Field("Offer", &T::Offer)
        .Field("resultOffer", &T::resultOffer)
        .Field("doubleOffer", &T::doubleOffer)
        .Field("subTitle", &T::subTitle)
        .Operation("FinishParkingQuest", &T::FinishParkingQuest)
        .Operation("Close", &T::Close);
}

DS_REGISTER_COMPONENT(UiQuestController);

}  // namespace game
