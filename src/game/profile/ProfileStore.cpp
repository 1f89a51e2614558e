/*
 * Reads and writes the profile file, with the data folder's lock deciding whether this run may
 * write. LoadPlayer settles that question first, then reads the file. The platform's FileLock
 * holds the answer in its path and state, and SavingRefused and SaveToDataFolder look there
 * instead of at a flag of their own. A save encodes the profile, decodes the bytes again as a
 * check, and then replaces the file.
 */
#include "game/profile/ProfileStore.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Platform.h"
#include "game/profile/ProfileCodec.h"

namespace game {

namespace {

// A file the next start would refuse is never written: it would cost the player the profile.
bool ReadableBack(std::span<const uint8_t> bytes, std::string& error) {
    // LoadProfileFile reads with this same cap. Exactly 1048576 bytes still pass here; one more is
    // refused.
    if (bytes.size() > kMaxProfileBytes) {
        error =
            "the profile (" + std::to_string(bytes.size()) + " bytes) is too large to read back";
        return false;
    }
    // The decoder has its own, lower limit of 983040 bytes on what a profile may build, so bytes
    // under the file cap can still be refused here.
    if (auto back = DecodeProfile(bytes); !back.ok()) {
        error = "the profile would not read back: " + back.error;
        return false;
    }
    return true;
}

}  // namespace

// The file name brings its own slash: "/data" becomes "/data/RT4418pd.txt".
std::string ProfilePath(const std::string& dataFolder) {
    return dataFolder + kProfileFileName;
}

std::string LockPath(const std::string& profilePath) {
    return profilePath + kLockSuffix;
}

ProfileLoad LoadProfileFile(const std::string& path, engine::Log& log, bool moveDamagedAside) {
    ProfileLoad result;
    engine::ReadProblem problem = engine::ReadProblem::None;
    std::string error;
    auto bytes = engine::ReadWholeFile(path, kMaxProfileBytes, error, &problem);
    if (problem == engine::ReadProblem::Missing) {
        result.status = ProfileLoadStatus::Missing;
        return result;
    }
    if (problem == engine::ReadProblem::Unusable) {
        // Not a damaged profile: whatever the file holds stays as it is.
        result.status = ProfileLoadStatus::Unusable;
        result.error = error;
        log.Tell(engine::text::Escaped(
            "The profile cannot be read, so this run starts a new one and saves nothing: " +
            error));
        return result;
    }
    // No bytes at this point means the read failed in some way other than Missing or Unusable. The
    // reader's error is kept and the file counts as damaged, just as when decoding fails.
    if (bytes) {
        auto decoded = DecodeProfile(*bytes);
        if (decoded.ok()) {
            result.status = ProfileLoadStatus::Loaded;
            result.profile = std::move(*decoded.profile);
            return result;
        }
        error = decoded.error;
    }
    // The profile in the result is still the default one here, with isFirstTime false.
    result.status = ProfileLoadStatus::Damaged;
    result.error = error;
    log.Write("Has error maybe no file " + engine::text::Escaped(error));
    if (!moveDamagedAside) return result;
    // Moved out of the way so the next save cannot destroy what is in it.
    std::string moveError;
    result.movedTo = engine::MoveAside(path, kDamagedSuffix, moveError);
    // An empty movedTo means the move failed; the status stays Damaged either way.
    if (result.movedTo.empty())
        log.Tell(engine::text::Escaped("Could not move the unreadable profile " + path +
                                       " aside: " + moveError));
    else
        log.Tell("Moved the unreadable profile to " + engine::text::Escaped(result.movedTo));
    return result;
}

std::optional<PlayerData> LoadPlayer(engine::Platform& platform, engine::Log& log) {
    std::string path = ProfilePath(platform.DataFolderText());
    engine::FileLock& lock = platform.DataFolderLock();
    // A lock already at this path carries the decision of an earlier load, so loading again
    // neither waits nor asks a second time.
    if (lock.Path() != LockPath(path)) {
        // On a first start the folder does not exist yet; making it fails only for a folder
        // that cannot be, and then the lock says why.
        std::string ignored;
        engine::MakeFolders(platform.DataFolder(), ignored);
        if (lock.Acquire(LockPath(path), kLockWaitSeconds) == engine::FileLock::State::Busy)
            lock.Refuse(LockPath(path),
                        "another copy of the game is using " + platform.DataFolderText(),
                        engine::FileLock::State::Busy);
        if (!lock.Held()) log.Tell("Progress will not be saved in this run: " + lock.Error());
    }
    // What saves cut short by a crash left behind; no one else writes here now.
    if (lock.Held()) engine::RemoveTemporaryFiles(path);
    // A run without the lock also leaves a damaged file where it is, since the folder belongs to
    // another writer.
    ProfileLoad load = LoadProfileFile(path, log, lock.Held());
    if (load.status == ProfileLoadStatus::Unusable) {
        // Saving a new profile would replace the one that could not be read.
        if (lock.Held()) lock.Refuse(LockPath(path), load.error);
        return std::nullopt;
    }
    if (load.status == ProfileLoadStatus::Missing) return std::nullopt;
    // A damaged file also ends here, so the caller gets an empty profile rather than nullopt.
    return std::move(load.profile);
}

std::string SavingRefused(engine::Platform& platform) {
    engine::FileLock& lock = platform.DataFolderLock();
    // Before any load the lock has another path, so nothing is decided and the answer is empty.
    bool decided = lock.Path() == LockPath(ProfilePath(platform.DataFolderText()));
    return decided && !lock.Held() ? lock.Error() : std::string();
}

std::string SavingRefusedNotice(engine::Platform& platform) {
    if (SavingRefused(platform).empty()) return {};
    return platform.DataFolderLock().GetState() == engine::FileLock::State::Busy
               ? "Another copy of the game is running: progress will not be saved"
               : "The save folder cannot be used: progress will not be saved";
}

SaveOutcome SaveToDataFolder(const PlayerData& data, engine::Platform& platform, engine::Log& log) {
    std::string path = ProfilePath(platform.DataFolderText());
    engine::FileLock& lock = platform.DataFolderLock();
    if (lock.Path() == LockPath(path) && !lock.Held()) {
        log.Tell("Could not save the profile: " + lock.Error());
        return SaveOutcome::NotSaving;
    }
    if (lock.Path() != LockPath(path)) {
        // Saved before anything was loaded: take the folder now, or fail this one save.
        std::string error;
        if (!engine::MakeFolders(platform.DataFolder(), error)) {
            log.Tell("Could not save the profile: " + error);
            return SaveOutcome::Failed;
        }
        if (lock.Acquire(LockPath(path), kLockWaitSeconds) != engine::FileLock::State::Held) {
            log.Tell("Could not save the profile: " + lock.Error());
            // Released rather than refused as in LoadPlayer, and reported as Failed, not
            // NotSaving.
            lock.Release();
            return SaveOutcome::Failed;
        }
    }
    return SaveProfileFile(data, path, log) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool SavePlayer(const PlayerData& data, engine::Platform& platform, engine::Log& log) {
    return SaveToDataFolder(data, platform, log) == SaveOutcome::Saved;
}

bool SaveProfileFile(const PlayerData& data, const std::string& path, engine::Log& log) {
    std::vector<uint8_t> bytes = EncodeProfile(data);
    std::string error;
    // Both steps report through error, and the text being empty is what counts as success below.
    if (ReadableBack(bytes, error)) WriteFileAtomically(path, bytes, error);
    if (!error.empty()) {
        log.Tell("Could not save the profile: " + error);
        return false;
    }
    return true;
}

bool WriteProfileLocked(const PlayerData& data, const std::string& path, std::string& error) {
    // A lock of its own, not the platform's; it stays in scope until the write is done.
    engine::FileLock lock;
    if (lock.Acquire(LockPath(path), kLockWaitSeconds) != engine::FileLock::State::Held) {
        error = lock.GetState() == engine::FileLock::State::Busy
                    ? path + " is in use by a running game; close the game first"
                    : lock.Error();
        return false;
    }
    std::vector<uint8_t> bytes = EncodeProfile(data);
    return ReadableBack(bytes, error) && WriteFileAtomically(path, bytes, error);
}

}  // namespace game
