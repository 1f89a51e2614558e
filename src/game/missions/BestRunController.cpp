#include "game/missions/BestRunController.h"

#include "game/core/GameManager.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/BestRun.h"

namespace game {

TrakKontroller* BestRunController::Card() const {
    return Object().GetComponent<TrakKontroller>();
}

void BestRunController::Refresh() {
    TrakKontroller* card = Card();
    if (!watchButton || !card) return;
    watchButton->SetActive(!card->isLocked &&
                           WatchableBestRun(GetWorld(), card->racetype, card->rakeTrakId));
}

void BestRunController::WatchBestRun() {
    GameManager* gm = GameManager::instance.Get();
    TrakKontroller* card = Card();
    if (!gm || !card || !WatchableBestRun(GetWorld(), card->racetype, card->rakeTrakId)) return;
    gm->SetSelektedTrak(card);
    gm->raceType = card->racetype;
    // Back where it was asked for once the run has been watched.
    gm->loadStateIntro = IntroState::SelectTrack;
    gm->driveKind = DriveKind::Watch;
    gm->LoadScene(1);
}

DS_REGISTER_COMPONENT(BestRunController);

}  // namespace game
