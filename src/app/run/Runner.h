#pragma once
// Runs the game: builds the world, loads the first scene and plays frames, headless or in the
// window the display code provides.
#include <functional>
#include <iosfwd>
#include <string>

#include "app/run/Options.h"
#include "engine/platform/GameDataFolder.h"

namespace engine {
class World;
}

namespace app {

struct RunHooks {
    // Sets up a window for the world; returns false when there is none. With a display that
    // cannot hold the game's window (no OpenGL 3.3, no font) it also sets the failure, saying
    // what to do.
    std::function<bool(engine::World&, const Options&, std::string& failure)> openWindow;
    // Runs one windowed frame (pacing, input, drawing); returns false when the window closed.
    std::function<bool(engine::World&)> windowFrame;
    std::function<bool(const std::string&)> screenshot;
    // Shows a failure that ends the run to the player at the display, in a message box; it
    // waits for a click, so the window's hooks skip it where no one would click (DS_NO_DIALOGS).
    std::function<void(const std::string& message)> showFailure;
};

// Exit codes besides 0 (done), 1 (a script, a scene or a screenshot failed) and 2 (the command
// line or the script is wrong).
constexpr int kExitNoWindow = 3;       // a display, but no window the game can draw in
constexpr int kExitGameData = 4;       // the game's own data is missing or unreadable
constexpr int kExitDataFolder = 5;     // the player's data folder cannot be used (with a window)
constexpr int kExitSaveFailed = 6;     // the run went on, but a save of the profile failed
constexpr int kExitOtherGameData = 7;  // --replay: recorded on other game data, not played

// The whole program after the command line was read. Returns the exit code.
int Run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks = {});

// Looks for the game's data folder (scenes, settings): $DRIVINGSCHOOL_DATA when set, otherwise
// beside the program, installed or in the build tree.
engine::GameDataSearch SearchGameData();

}  // namespace app
