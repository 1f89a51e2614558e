/*
 * Neither function keeps state, so settings live only in the caller's copy.
 */
#include "game/core/GameSettings.h"

namespace game {

GameSettings LoadGameSettings() {
    return GameSettings{};
}

void SaveGameSettings(const GameSettings&) {}

}  // namespace game
