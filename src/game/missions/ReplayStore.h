#pragma once
// The player's replays of a track in the data folder: the last run and the best one (the
// shortest time from the start to the finish panel). Each new run replaces the last; it
// replaces the best only when it finished sooner, or when the best cannot be played any more
// (damaged, or driven on other game data). Older runs are not kept.
#include <filesystem>
#include <optional>
#include <string>

#include "game/missions/ReplayFile.h"

namespace game {

class ReplayStore {
public:
    enum class Kind { Best, Last };

    explicit ReplayStore(std::filesystem::path dataFolder) : folder_(std::move(dataFolder)) {}

    std::filesystem::path PathOf(int raceType, int track, Kind kind) const;
    // Stores a finished or abandoned run; false with `error` when a file could not be written.
    bool Keep(const Replay& run, std::string& error) const;
    // Nothing, with `error` saying which file and why, for a missing or unreadable replay.
    std::optional<Replay> Load(int raceType, int track, Kind kind, std::string& error) const;
    static std::optional<Replay> LoadFile(const std::filesystem::path& file, std::string& error);

private:
    std::filesystem::path folder_;
};

}  // namespace game
