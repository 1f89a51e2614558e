#include "game/frontend/TrakKontroller.h"

#include "engine/core/Text.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
void SetLabel(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* l = label.Get()) l->SetText(text);
}
}  // namespace

void TrakKontroller::Created() {
    // The scene's amounts are the base: a refresh must never add to an earlier refresh.
    baseCashReward_ = cashReward;
    baseDragPointsReward_ = dragPointsReward;
}

bool TrakKontroller::SetDetails() {
    const int id = rakeTrakId;
    MinimExperienke = 500 * id - 500;
    xpReward = 500;
    missionNumber = id;
    racetypeTitle = "Level " + engine::text::Int(id);
    cashReward = baseCashReward_ + 20.0 * id;
    dragPointsReward = baseDragPointsReward_ + 2.0 * id;

    GameManager* gm = GameManager::instance.Get();
    playerData = gm ? gm->GetPlayerData() : nullptr;
    // Before the profile is loaded the lock cannot be judged: it stays as it was.
    if (playerData) CheckLock(id);

    SetLabel(Titlu, racetypeTitle);
    SetLabel(Description, racetypeDescription);
    SetLabel(MinimExperienkeGUI, engine::text::Int(MinimExperienke) + "Xp");
    SetLabel(KashRewardGUI, "+ " + engine::text::Real(cashReward) + "$");
    // Drag points carry their own sign, as the garage's balances do: "$" would read as cash.
    SetLabel(DragPointsRewardGUI, "+ " + engine::text::Real(dragPointsReward) + "Dp");
    return isLocked;
}

void TrakKontroller::CheckLock(int id) {
    isLocked = playerData->experience < MinimExperienke;
    // A player who has driven must have finished the track before this one (of any mode).
    if (playerData->experience != 0 && playerData->lastRaceId < id - 1) isLocked = true;
    BehindeWorker::SetAktivationForObjets(listForLok, listForUnlok, isLocked);
}

void TrakKontroller::SetTrakAsSelekted() {
    if (GameManager* gm = GameManager::instance.Get()) gm->SetSelektedTrak(this);
}

void TrakKontroller::Describe(engine::Description<TrakKontroller>& d) {
    d.Field("racetype", &TrakKontroller::racetype)
        .Field("rakeTrakId", &TrakKontroller::rakeTrakId)
        .Field("MinimExperienke", &TrakKontroller::MinimExperienke)
        .Field("isLocked", &TrakKontroller::isLocked)
        .Field("cashReward", &TrakKontroller::cashReward)
        .Field("dragPointsReward", &TrakKontroller::dragPointsReward)
        .Field("xpReward", &TrakKontroller::xpReward)
        .Field("missionNumber", &TrakKontroller::missionNumber)
        .Field("racetypeTitle", &TrakKontroller::racetypeTitle)
        .Field("racetypeDescription", &TrakKontroller::racetypeDescription)
        .Field("Titlu", &TrakKontroller::Titlu)
        .Field("Description", &TrakKontroller::Description)
        .Field("listForUnlok", &TrakKontroller::listForUnlok)
        .Field("listForLok", &TrakKontroller::listForLok)
        .Field("MinimExperienkeGUI", &TrakKontroller::MinimExperienkeGUI)
        .Field("KashRewardGUI", &TrakKontroller::KashRewardGUI)
        .Field("DragPointsRewardGUI", &TrakKontroller::DragPointsRewardGUI)
        .Operation("SetDetails", &TrakKontroller::Refresh)
        .Operation("SetTrakAsSelekted", &TrakKontroller::SetTrakAsSelekted);
}

DS_REGISTER_COMPONENT(TrakKontroller);

}  // namespace game
