#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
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

std::filesystem::path DefaultConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "drivingschool";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config" / "drivingschool";
    return std::filesystem::temp_directory_path() / "drivingschool-config";
}

const std::filesystem::path& Platform::ConfigFolder() const {
    if (configFolder_.empty()) configFolder_ = DefaultConfigFolder();
    return configFolder_;
}

const std::filesystem::path& Platform::DataFolder() const {
    if (dataFolder_.empty()) dataFolder_ = DefaultDataFolder();
    return dataFolder_;
}

namespace {

// An http or https address with a host, and no byte that could end or bend the argument on its
// way through the opener (the desktop opener is a shell script).
bool IsWebAddress(const std::string& url) {
    size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    std::string authority = url.substr(colon + 3, url.find_first_of("/?#", colon + 3) - colon - 3);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host = authority.substr(0, authority.rfind(':'));
    if (!host.empty() && host.front() == '[') host = authority.substr(0, authority.find(']') + 1);
    return !host.empty() && host != "[]";
}

// The address as the log shows it: one line, whatever it holds.
std::string Printable(const std::string& url) {
    std::string out;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

bool Platform::OpenUrl(const std::string& url, Log& log) {
    openedUrls_.push_back(url);
    if (!IsWebAddress(url)) {
        log.Tell("Not opening an address that is not a web link: " + Printable(url));
        return false;
    }
    if (headless_) {
        log.Write("Open URL: " + url);
        return false;
    }
    // Its fixed place, not a search of PATH: whatever comes first on PATH is not the opener.
    const char* opener = "/usr/bin/xdg-open";
    std::string arg = url;
    char* argv[] = {const_cast<char*>(opener), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log.Tell("Could not start the browser for " + url);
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
