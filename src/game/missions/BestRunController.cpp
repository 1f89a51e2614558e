#include "game/missions/BestRunController.h"

#include "game/core/GameManager.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/BestRun.h"
#include "game/missions/ReplayPlayer.h"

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
    if (!gm || !card || gm->SceneChangePending() || ReplayPlayer::Active(GetWorld())) return;
    std::optional<Replay> best = WatchableBestRun(GetWorld(), card->racetype, card->rakeTrakId);
    if (!best) return;
    // Back where it was asked for once the run has been watched.
    gm->loadStateIntro = IntroState::SelectTrack;
    gm->driveKind = DriveKind::Watch;
    // The player sets the run's vehicle, parts, weather and track up and starts the level.
    StartReplay(GetWorld(), std::move(*best));
}

DS_REGISTER_COMPONENT(BestRunController);

}  // namespace game
