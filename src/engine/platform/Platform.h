#pragma once
// What the game asks of the machine it runs on: a folder for its files and a browser.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Files.h"

namespace engine {

class Log;

class Platform {
public:
    // The per-application data folder: $XDG_DATA_HOME/drivingschool, or
    // ~/.local/share/drivingschool, unless set explicitly (the --data-dir option, tests).
    const std::filesystem::path& DataFolder() const;
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    // The folder as text, the way the game joins file names to it.
    std::string DataFolderText() const { return DataFolder().string(); }
    // The per-application config folder, where the player's settings live:
    // $XDG_CONFIG_HOME/drivingschool, or ~/.config/drivingschool, unless set explicitly (the
    // --config-dir option, tests).
    const std::filesystem::path& ConfigFolder() const;
    void SetConfigFolder(std::filesystem::path folder) {
        configFolder_ = std::move(folder);
        configNamed_ = true;
    }
    // Whether the config folder was named rather than taken from the environment.
    bool ConfigFolderNamed() const { return configNamed_; }
    // Held for the whole run by the one instance that may write the data folder.
    FileLock& DataFolderLock() { return dataLock_; }

    // Opens a web address in the desktop's browser. Only http and https addresses are opened;
    // the opener is started directly with the address as its one argument, never through a
    // shell. Headless runs only log the address. Returns whether an opener was started.
    bool OpenUrl(const std::string& url, Log& log);
    void SetHeadless(bool headless) { headless_ = headless; }
    bool Headless() const { return headless_; }
    // Addresses asked for so far (headless or not), for tests and scripts.
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    // The player asked to leave the game; the window closes after the frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
    mutable std::filesystem::path dataFolder_;
    mutable std::filesystem::path configFolder_;
    bool configNamed_ = false;
    bool headless_ = true;
    std::vector<std::string> openedUrls_;
    FileLock dataLock_;
};

std::filesystem::path DefaultDataFolder();
std::filesystem::path DefaultConfigFolder();

}  // namespace engine
