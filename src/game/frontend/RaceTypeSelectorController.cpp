/*
 * Keeps one index into the list of race-type cards and redraws the carousel from it. The first
 * frame and both arrows only change the index, then leave the rest to ShowCard, which refreshes
 * the chosen card and sets the screen's own lock objects to match. SetSelektedRakeType reads the
 * same index and writes the race type that the track screen later uses.
 */
#include "game/frontend/RaceTypeSelectorController.h"

#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"

namespace game {

void RaceTypeSelectorController::FirstFrame() {
    currentActiveRaceType = 0;
    ShowCard();
}

void RaceTypeSelectorController::ActivateRaceType(bool isNextRaceType) {
    const int n = static_cast<int>(rct.size());
    if (n == 0) return;  // nothing to walk through
    int& i = currentActiveRaceType;
    // With three cards, next runs 0, 1, 2, 0 and previous runs 0, 2, 1, 0.
    if (isNextRaceType)
        i = (i >= n - 1) ? 0 : i + 1;
    else
        i = (i <= 0) ? n - 1 : i - 1;
    ShowCard();
}

void RaceTypeSelectorController::ShowCard() {
    // All cards are hidden first, so it does not matter which one was showing before.
    for (const auto& card : rct)
        if (RaceTypeController* c = card.Get()) c->Object().SetActive(false);
    // The index is also a scene field and the list may be empty, so it is checked before use.
    if (currentActiveRaceType < 0 || currentActiveRaceType >= static_cast<int>(rct.size())) return;
    RaceTypeController* card = rct[static_cast<size_t>(currentActiveRaceType)].Get();
    if (!card) return;
    // SetDetails must come before the next line, which reads the isLocked it has just worked out.
    card->SetDetails();
    BehindeWorker::SetAktivationForObjets(listForLok, listForUnlok, card->isLocked);
    card->Object().SetActive(true);
}

void RaceTypeSelectorController::SetSelektedRakeType() {
    GameManager* gm = GameManager::instance.Get();
    if (currentActiveRaceType < 0 || currentActiveRaceType >= static_cast<int>(rct.size())) return;
    RaceTypeController* card = rct[static_cast<size_t>(currentActiveRaceType)].Get();
    if (gm && card) gm->raceType = card->racetype;
}

void RaceTypeSelectorController::Describe(engine::Description<RaceTypeSelectorController>& d) {
    d.Field("rct", &RaceTypeSelectorController::rct)
        .Field("currentActiveRaceType", &RaceTypeSelectorController::currentActiveRaceType)
        .Field("listForUnlok", &RaceTypeSelectorController::listForUnlok)
        .Field("listForLok", &RaceTypeSelectorController::listForLok)
        .Operation("ActivateRaceType", &RaceTypeSelectorController::ActivateRaceType)
        .Operation("SetSelektedRakeType", &RaceTypeSelectorController::SetSelektedRakeType);
}

DS_REGISTER_COMPONENT(RaceTypeSelectorController);

}  // namespace game
