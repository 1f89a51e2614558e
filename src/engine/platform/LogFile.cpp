/*
 * Keeps one open log per run: Open shifts the older files down and starts a new one, and Write
 * flushes each line to it.
 */
#include "engine/platform/LogFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/platform/Files.h"

namespace engine {

namespace fs = std::filesystem;

fs::path DefaultStateFolder() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    // A relative value is ignored, since it would depend on the working folder.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "drivingschool";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "state" / "drivingschool";
    return fs::temp_directory_path() / "drivingschool";
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

bool LogFile::Open(const fs::path& folder, std::string& error) {
    if (!MakeFolders(folder, error)) return false;
    fs::path base = folder / "drivingschool.log";
    auto numbered = [&](int n) { return fs::path(base.string() + "." + std::to_string(n)); };
    // Oldest first, so each rename goes to a name that was just freed.
    std::error_code ec;
    fs::remove(numbered(kRunsKept - 1), ec);
    // With five runs kept, .4 is removed, then .3 becomes .4, .2 becomes .3 and .1 becomes .2.
    // Errors are ignored, as early runs have gaps.
    for (int n = kRunsKept - 2; n >= 1; --n) fs::rename(numbered(n), numbered(n + 1), ec);
    fs::rename(base, numbered(1), ec);
    std::FILE* f = std::fopen(base.c_str(), "w");
    if (!f) {
        error = base.string() + ": " + std::strerror(errno);
        return false;
    }
    // The old file is closed only once the new one is open, so a failed Open leaves Write with the
    // file it had.
    if (file_) std::fclose(file_);
    file_ = f;
    path_ = base;
    return true;
}

void LogFile::Write(std::string_view line) {
    if (!file_) return;
    std::fprintf(file_, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}

}  // namespace engine
