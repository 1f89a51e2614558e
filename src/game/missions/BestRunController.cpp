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
    const IntroState before = gm->loadStateIntro;
    // Back where it was asked for once the run has been watched.
    gm->loadStateIntro = IntroState::SelectTrack;
    gm->driveKind = DriveKind::Watch;
    // The player sets the run's vehicle, parts, weather and track up and starts the level.
    ReplayPlayer& player = StartReplay(GetWorld(), std::move(*best));
    if (player.GetStage() == ReplayPlayer::Stage::Failed) {
        // Nothing to watch after all: the menu stays as it was.
        GetWorld().GetLog().Write("The best run cannot be watched: " + player.Error());
        GetWorld().Destroy(player.Object());
        gm->driveKind = DriveKind::Play;
        gm->loadStateIntro = before;
    }
}

DS_REGISTER_COMPONENT(BestRunController);

}  // namespace game
