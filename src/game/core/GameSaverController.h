#pragma once
// The file work of the profile: reading it at start and writing it after every change.
#include <memory>
#include <stdexcept>

#include "engine/scene/Component.h"
#include "game/core/GameSettings.h"
#include "game/profile/PlayerData.h"

namespace engine {
class World;
}

namespace game {

// A profile write failed; the step that asked for the save stops here (the world logs it).
class ProfileWriteFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GameSaverController : public engine::Component {
public:
    // Writes the game manager's profile, replacing the file safely. Throws ProfileWriteFailed.
    static void SavePlayer(engine::World& world);
    // Null when there is no file; an empty profile (not first-time) when it cannot be read.
    static std::shared_ptr<PlayerData> LoadPlayer(engine::World& world);
    static GameSettings LoadGameSettings() { return GameSettings{}; }
    static void SaveGameSettings() {}
};

}  // namespace game
