#include "game/core/GameSaverController.h"

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/profile/ProfileStore.h"

namespace game {

void GameSaverController::SavePlayer(engine::World& world) {
    GameManager* gm = GameManager::instance.Get();
    if (!gm || !gm->playerData) throw ProfileWriteFailed("there is no profile to save");
    // A run that does not save (another copy owns the folder) goes on; a failed write stops.
    if (game::SaveToDataFolder(*gm->playerData, world.GetPlatform(), world.GetLog()) ==
        SaveOutcome::Failed)
        throw ProfileWriteFailed("the profile could not be written");
}

std::shared_ptr<PlayerData> GameSaverController::LoadPlayer(engine::World& world) {
    auto loaded = game::LoadPlayer(world.GetPlatform(), world.GetLog());
    if (!loaded) return nullptr;
    return std::make_shared<PlayerData>(std::move(*loaded));
}

DS_REGISTER_COMPONENT(GameSaverController);

}  // namespace game
