/*
 * Fills one race-type card from the player's profile. SetDetails runs on the first frame, again
 * when scene data calls the operation of that name, and each time the carousel shows the card.
 * Every run takes the profile anew from the game manager, so a level gained since the last refresh
 * can open the card.
 */
#include "game/frontend/RaceTypeController.h"

#include "engine/core/Text.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
void SetLabel(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    // A label left unset in the scene is skipped, so a card need not have all of them.
    if (engine::TextLabel* l = label.Get()) l->SetText(text);
}
}  // namespace

bool RaceTypeController::SetDetails() {
    GameManager* gm = GameManager::instance.Get();
    playerData = gm ? gm->GetPlayerData() : nullptr;
    // Before the profile is loaded there is nothing to judge the lock by: the card stays as it is.
    if (!playerData) return isLocked;
    // Reaching the required level is enough: with minimumLevel 3, level 2 is locked and level 3 is
    // open.
    isLocked = playerData->level < minimumLevel;
    // The list for the locked state goes first because the flag passed is isLocked.
    BehindeWorker::SetAktivationForObjets(listForLok, listForUnlok, isLocked);
    SetLabel(Titlu, racetypeTitle);
    SetLabel(Description, racetypeDescription);
    SetLabel(Details, racetypeDetails);
    SetLabel(MinimLevel, "Level " + engine::text::Int(minimumLevel));
    return isLocked;
}

// SetDetails is bound to Refresh, the wrapper that drops the returned lock state.
void RaceTypeController::Describe(engine::Description<RaceTypeController>& d) {
    d.Field("racetype", &RaceTypeController::racetype)
        .Field("minimumLevel", &RaceTypeController::minimumLevel)
        .Field("isLocked", &RaceTypeController::isLocked)
        .Field("racetypeTitle", &RaceTypeController::racetypeTitle)
        .Field("racetypeDescription", &RaceTypeController::racetypeDescription)
        .Field("racetypeDetails", &RaceTypeController::racetypeDetails)
        .Field("Titlu", &RaceTypeController::Titlu)
        .Field("Description", &RaceTypeController::Description)
        .Field("Details", &RaceTypeController::Details)
        .Field("listForUnlok", &RaceTypeController::listForUnlok)
        .Field("listForLok", &RaceTypeController::listForLok)
        .Field("MinimLevel", &RaceTypeController::MinimLevel)
        .Operation("SetDetails", &RaceTypeController::Refresh);
}

DS_REGISTER_COMPONENT(RaceTypeController);

}  // namespace game
