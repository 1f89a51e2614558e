/*
 * Turns replays into files and back, a last and a best one per race type and track. Keep writes
 * the run as the last one first, then reads the stored best through Load to decide whether the run
 * takes its place. Load only builds the path; reading and decoding are LoadFile's.
 */
#include "game/missions/ReplayStore.h"

#include "engine/platform/Files.h"

namespace game {

std::filesystem::path ReplayStore::PathOf(int raceType, int track, Kind kind) const {
    return folder_ / "replays" /
           ("track-" + std::to_string(raceType) + "-" + std::to_string(track) +
            (kind == Kind::Best ? "-best.dsr" : "-last.dsr"));
}

// `error` is written only on failure, and `why` holds the reason of whichever step failed, reading
// or decoding.
std::optional<Replay> ReplayStore::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::string why;
    auto bytes = engine::ReadWholeFile(file.string(), Replay::kMaxFileBytes, why);
    std::optional<Replay> replay;
    if (bytes) replay = DecodeReplay(*bytes, why);
    if (!replay) error = file.string() + ": " + why;
    return replay;
}

std::optional<Replay> ReplayStore::Load(int raceType, int track, Kind kind,
                                        std::string& error) const {
    return LoadFile(PathOf(raceType, track, kind), error);
}

bool ReplayStore::Keep(const Replay& run, std::string& error) const {
    std::filesystem::path last = PathOf(run.raceType, run.track, Kind::Last);
    if (!engine::MakeFolders(last.parent_path(), error)) return false;
    std::vector<uint8_t> bytes = EncodeReplay(run);
    if (!engine::WriteFileAtomically(last.string(), bytes, error)) return false;
    if (!run.Finished()) return true;
    // A best that cannot be loaded simply loses to the new run, so its error is dropped. On the
    // same data a tie keeps the old best: 61.0 s does not replace 61.0 s.
    std::string ignored;
    auto best = Load(run.raceType, run.track, Kind::Best, ignored);
    bool better = !best || !best->Finished() || best->dataBuild != run.dataBuild ||
                  run.finishSeconds < best->finishSeconds;
    if (!better) return true;
    return engine::WriteFileAtomically(PathOf(run.raceType, run.track, Kind::Best).string(), bytes,
                                       error);
}

}  // namespace game
