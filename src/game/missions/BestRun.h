#pragma once
// The best run kept for a track, when it can be shown: it reached the finish, on the game data
// now in use (a run driven on other data would leave the road somewhere else).
#include <optional>

#include "engine/scene/World.h"
#include "game/core/GameTypes.h"
#include "game/missions/ReplayFile.h"

namespace game {

std::optional<Replay> WatchableBestRun(engine::World& world, RaceType raceType, int track);

}  // namespace game
