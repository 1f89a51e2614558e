#pragma once
// The profile file in the data folder: loading it, or a first-time profile when there is none,
// and saving it so that a crash leaves either the old or the new file, never half of one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/profile/PlayerData.h"

namespace engine {
class Log;
class Platform;
}  // namespace engine

namespace game {

// Joined to the data folder as plain text, slash included.
inline constexpr char kProfileFileName[] = "/RT4418pd.txt";
// An unreadable profile is renamed to this (plus a number if taken) before anything can
// overwrite it.
inline constexpr char kDamagedSuffix[] = ".damaged";
// Saving writes here first, in the same folder, then renames it over the profile.
inline constexpr char kTempSuffix[] = ".tmp";

std::string ProfilePath(const std::string& dataFolder);

enum class ProfileLoadStatus { Loaded, Missing, Damaged };

struct ProfileLoad {
    ProfileLoadStatus status = ProfileLoadStatus::Missing;
    PlayerData profile;   // the file's profile, or an empty one when missing or damaged
    std::string error;    // why a damaged file could not be read
    std::string movedTo;  // where a damaged file was moved, empty if it could not be
};

// Reads the profile at `path`. A file that cannot be read is logged as
// "Has error maybe no file {error}", moved aside and replaced in memory by an empty profile
// that is not first-time.
ProfileLoad LoadProfileFile(const std::string& path, engine::Log& log);

// The game's load: no file gives no profile (the caller makes a first-time one); a damaged
// file gives an empty one.
std::optional<PlayerData> LoadPlayer(const engine::Platform& platform, engine::Log& log);

// Encodes and writes the profile crash-safely. A failure is logged and returns false.
bool SaveProfileFile(const PlayerData& data, const std::string& path, engine::Log& log);
bool SavePlayer(const PlayerData& data, const engine::Platform& platform, engine::Log& log);

// Writes `bytes` to path + kTempSuffix, flushes it to disk, renames it over `path` and flushes
// the folder. On failure the old file is untouched, the temporary file is removed and `error`
// says what went wrong.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error);

// Reads a whole file of at most `maxBytes`. Returns nothing and sets `error` on failure;
// `missing` tells a file that does not exist from one that cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t maxBytes,
                                                  std::string& error, bool* missing = nullptr);

// Profiles are a few kilobytes; anything far bigger is not one of ours.
inline constexpr size_t kMaxProfileBytes = 16u << 20;

}  // namespace game
