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
    // Set up a window for the world; returns false when there is none. With a display that
    // cannot hold the game's window (no OpenGL 3.3, no font) it also sets the failure, saying
    // what to do.
    std::function<bool(engine::World&, const Options&, std::string& failure)> openWindow;
    // Runs one windowed frame (pacing, input, drawing); returns false when the window closed.
    std::function<bool(engine::World&)> windowFrame;
    std::function<bool(const std::string&)> screenshot;
};

// The exit code of a run with a display but no window it could use.
constexpr int kExitNoWindow = 3;

// The whole program after the command line was read. Returns the exit code.
int Run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks = {});

// Looks for the game's data folder (scenes, settings): $DRIVINGSCHOOL_DATA when set, otherwise
// beside the program, installed or in the build tree.
engine::GameDataSearch SearchGameData();

}  // namespace app
