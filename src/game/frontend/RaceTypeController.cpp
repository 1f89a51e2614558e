/*
 * Fills one race-type card from the player's profile: it fetches the profile again, compares its
 * level with the level required, switches the locked and unlocked objects and writes the labels.
 * This runs on the first frame and whenever SetDetails is called, and the returned lock state lets
 * a caller act on the same answer.
 */
#include "game/frontend/RaceTypeController.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"

namespace game {

namespace {
// A label that is not set in the scene is skipped, so a card may leave any of them out.
void SetLabel(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* l = label.Get()) l->SetText(text);
}
}  // namespace

bool RaceTypeController::SetDetails() {
    GameManager* gm = GameManager::instance.Get();
    playerData = gm ? gm->GetPlayerData() : nullptr;
    // Before the profile is loaded there is nothing to judge the lock by: the card stays as it is.
    if (!playerData) return isLocked;
    // Reaching the level is enough: with a minimum of 3, level 2 is locked and level 3 is open.
    isLocked = playerData->level < minimumLevel;
    // Both lists have the same type, so swapping them would still compile; the locked list goes
    // first.
    BehindeWorker::SetAktivationForObjets(listForLok, listForUnlok, isLocked);
    SetLabel(Titlu, racetypeTitle);
    SetLabel(Description, racetypeDescription);
    SetLabel(Details, racetypeDetails);
    SetLabel(MinimLevel, "Level " + engine::text::Int(minimumLevel));
    if (isLocked) {
        // Widened before the multiplication, so a high level cannot overflow an int.
        const int64_t needed = int64_t(minimumLevel) * kExperiencePerLevel;
        // With 3000 needed and 2600 earned, 400 remain. Experience beyond the need gives 0 instead
        // of a negative amount.
        const int64_t missing = std::max<int64_t>(needed - playerData->experience, 0);
        SetLabel(lockedReason, "Level " + engine::text::Int(minimumLevel) + " takes " +
                                   engine::text::Int(needed) +
                                   " Xp: " + engine::text::Int(missing) + " Xp to go");
    } else {
        SetLabel(lockedReason, "");
    }
    return isLocked;
}

void RaceTypeController::Describe(engine::Description<RaceTypeController>& d) {
    // The operation is bound to Refresh, which wraps SetDetails and drops its result. The profile
    // pointer is not listed, as it is fetched at run time.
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
        .Field("lockedReason", &RaceTypeController::lockedReason)
        .Operation("SetDetails", &RaceTypeController::Refresh);
}

DS_REGISTER_COMPONENT(RaceTypeController);

}  // namespace game
