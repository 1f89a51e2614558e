#pragma once
// Where the game's own data (scenes, settings, models, pictures) lives. The program finds it
// beside itself, so an installed copy works from any working folder and under any prefix.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The folder holding the running program, from /proc/self/exe; empty when that cannot be read.
std::filesystem::path ProgramFolder();

struct GameDataSearch {
    std::filesystem::path found;               // empty when no candidate holds the game's data
    std::vector<std::filesystem::path> tried;  // in the order they were looked at
};

// The first of `candidates` that holds the game's data (its scene list, scenes/build.json).
// Candidates that are relative are taken from `programFolder`.
GameDataSearch FindGameData(const std::filesystem::path& programFolder,
                            const std::vector<std::filesystem::path>& candidates);

// The message for a search that found nothing: where it looked and how to say where the data is.
std::string GameDataNotFound(const GameDataSearch& search);

}  // namespace engine
