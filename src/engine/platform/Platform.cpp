#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

std::filesystem::path DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "drivingschool";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "drivingschool";
    return std::filesystem::temp_directory_path() / "drivingschool";
}

const std::filesystem::path& Platform::DataFolder() const {
    if (dataFolder_.empty()) dataFolder_ = DefaultDataFolder();
    return dataFolder_;
}

bool Platform::OpenUrl(const std::string& url, Log& log) {
    openedUrls_.push_back(url);
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web) {
        log.Write("Not opening an address that is not a web link: " + url);
        return false;
    }
    if (headless_) {
        log.Write("Open URL: " + url);
        return false;
    }
    const char* opener = "xdg-open";
    std::string arg = url;
    char* argv[] = {const_cast<char*>(opener), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log.Write("Could not start the browser for " + url);
        return false;
    }
    // Reap it off the frame thread so no finished opener lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
