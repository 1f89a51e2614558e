#pragma once
// The profile file in the data folder: loading it, or a first-time profile when there is none,
// and saving it so that a crash leaves either the old or the new file, never half of one. One
// run at a time owns the folder; another run reads the profile but never writes it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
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
// Saving writes a file of its own named like this first, in the same folder, then renames it
// over the profile.
inline constexpr char kTempSuffix[] = ".tmp";
// The game and the profile tool lock this file beside the profile before they write it.
inline constexpr char kLockSuffix[] = ".lock";
// How long a writer waits for the lock; the profile tool holds it for a few milliseconds.
inline constexpr double kLockWaitSeconds = 1.0;

// Profiles are a few kilobytes; anything far bigger is not one of ours. The cap also bounds
// what reading a file may cost in memory.
inline constexpr size_t kMaxProfileBytes = 1u << 20;

std::string ProfilePath(const std::string& dataFolder);
std::string LockPath(const std::string& profilePath);

// Missing: no file. Damaged: the file is there but is not a profile. Unusable: the folder or
// the file cannot be read at all (no permission, a file where a folder should be), which says
// nothing about the profile in it.
enum class ProfileLoadStatus { Loaded, Missing, Damaged, Unusable };

struct ProfileLoad {
    ProfileLoadStatus status = ProfileLoadStatus::Missing;
    PlayerData profile;   // the file's profile, or an empty one otherwise
    std::string error;    // why the file could not be read
    std::string movedTo;  // where a damaged file was moved, empty if it was not
};

// Reads the profile at `path`. A damaged file is logged as "Has error maybe no file {error}",
// moved aside when `moveDamagedAside`, and replaced in memory by an empty profile that is not
// first-time. An unusable one is logged as such and left where it is.
ProfileLoad LoadProfileFile(const std::string& path, engine::Log& log,
                            bool moveDamagedAside = true);

// The game's load. It first makes this run the data folder's writer; when another run owns
// the folder, or the folder cannot be used, this run reads but never saves (SavingRefused).
// No file, or an unusable one, gives no profile (the caller makes a first-time one); a damaged
// file gives an empty one.
std::optional<PlayerData> LoadPlayer(engine::Platform& platform, engine::Log& log);

// Why this run does not save, decided when it loaded; empty when it saves.
std::string SavingRefused(engine::Platform& platform);
// The same as one short line for the player; empty when this run saves.
std::string SavingRefusedNotice(engine::Platform& platform);

enum class SaveOutcome {
    Saved,
    NotSaving,  // this run does not save (see LoadPlayer); the refusal is logged
    Failed,     // the write failed and is logged; the file holds the previous save
};
SaveOutcome SaveToDataFolder(const PlayerData& data, engine::Platform& platform, engine::Log& log);
// True only when the profile reached the file.
bool SavePlayer(const PlayerData& data, engine::Platform& platform, engine::Log& log);

// Encodes and writes the profile crash-safely, without the lock. A profile that would be
// refused on reading (too large) is not written. A failure is logged and returns false.
bool SaveProfileFile(const PlayerData& data, const std::string& path, engine::Log& log);

// The profile tool's write: takes the same lock as the game, so it never writes under a
// running game, then writes crash-safely. False with `error` set on failure.
bool WriteProfileLocked(const PlayerData& data, const std::string& path, std::string& error);

using engine::ReadWholeFile;
using engine::WriteFileAtomically;

}  // namespace game
