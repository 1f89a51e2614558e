#pragma once
// The debug log on disk: one file per run in the state folder, the last few runs kept beside it
// as drivingschool.log.1, .2, ... (the newest first).
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// $XDG_STATE_HOME/drivingschool, or ~/.local/state/drivingschool.
std::filesystem::path DefaultStateFolder();

class LogFile {
public:
    static constexpr int kRunsKept = 5;  // this run's file and the four before it

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Moves the earlier runs' files one place down (dropping the oldest) and starts a new file
    // in `folder`, made if needed. False with `error` set when the folder cannot hold it.
    bool Open(const std::filesystem::path& folder, std::string& error);
    // One line; written through at once, so a crash leaves the lines before it in the file.
    void Write(std::string_view line);
    const std::filesystem::path& Path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace engine
