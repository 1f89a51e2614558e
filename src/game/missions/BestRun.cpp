/*
 * Loads a track's stored best replay and returns it only if it passes the checks for being shown.
 */
#include "game/missions/BestRun.h"

#include <string>

#include "game/missions/ReplayRecorder.h"
#include "game/missions/ReplayStore.h"

namespace game {

std::optional<Replay> WatchableBestRun(engine::World& world, RaceType raceType, int track) {
    ReplayStore store(world.GetPlatform().DataFolder());
    std::string error;
    std::optional<Replay> best =
        store.Load(static_cast<int>(raceType), track, ReplayStore::Kind::Best, error);
    // `best` is tested first because the later checks dereference it.
    if (!best || !best->Finished() || best->steps.empty() ||
        best->dataBuild != GameDataIdentity(world))
        return std::nullopt;
    return best;
}

}  // namespace game
