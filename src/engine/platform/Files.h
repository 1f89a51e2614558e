#pragma once
// Files in the data folder: whole-file reads with a size cap, crash-safe replacement, moving a
// bad file aside without touching earlier ones, and the lock that gives a folder one writer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Why a read failed. Unusable covers what says nothing about the file's content: a file where
// a folder should be, no permission, a read-only or failing disk.
enum class ReadProblem { None, Missing, Unusable, NotRegular, TooLarge };

// Reads a whole regular file of at most `maxBytes`. On failure returns nothing and sets
// `error` and, if given, `problem`.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t maxBytes,
                                                  std::string& error,
                                                  ReadProblem* problem = nullptr);

// Writes `bytes` to a temporary file of its own beside `path` (created new, never following a
// link), flushes it, renames it over `path` and flushes the folder. On failure `path` is
// untouched, the temporary file is gone and `error` says what went wrong. A write over the
// process's file size limit fails like any other instead of ending the process.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error);

// Removes the temporary files that writes to `path` cut short by a crash left behind. Only
// safe while no other writer can be at work (see FileLock).
void RemoveTemporaryFiles(const std::string& path);

// Renames `path` to `path + suffix`, or `path + suffix + ".N"` with the first free N, never
// replacing anything that exists. Returns the new name, or empty with `error` set.
std::string MoveAside(const std::string& path, const std::string& suffix, std::string& error);

// Makes `folder` and its parents. False with `error` set when it cannot be a folder.
bool MakeFolders(const std::filesystem::path& folder, std::string& error);

// Makes `folder` if needed and proves a new file can be made in it (a read-only disk or a
// folder without write permission passes MakeFolders). False with `error` set otherwise.
bool WritableFolder(const std::filesystem::path& folder, std::string& error);

// An exclusive advisory lock on a lock file, held until released or destroyed. Other processes
// that ask for the same file wait or are refused; the file itself stays behind, empty.
class FileLock {
public:
    enum class State { None, Held, Busy, Failed };

    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates `path` if needed and locks it. While another holder has it, tries again for up
    // to `waitSeconds`, then gives Busy. Failed means the file cannot be made or locked.
    State Acquire(const std::string& path, double waitSeconds = 0);
    void Release();
    // Lets go of the lock but remembers `path` as refused (Busy or Failed) because of `why`.
    void Refuse(std::string path, std::string why, State state = State::Failed);

    State GetState() const { return state_; }
    bool Held() const { return state_ == State::Held; }
    const std::string& Path() const { return path_; }
    // Why the lock is not held, for messages.
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::None;
    std::string path_;
    std::string error_;
};

}  // namespace engine
