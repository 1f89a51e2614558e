#pragma once
// Runs the game: builds the world, loads the first scene and plays frames, headless or in the
// window the display code provides.
#include <functional>
#include <iosfwd>

#include "app/run/Options.h"

namespace engine {
class World;
}

namespace app {

struct RunHooks {
    // Set up a window for the world; returns false when there is no display.
    std::function<bool(engine::World&, const Options&)> openWindow;
    // Runs one windowed frame (pacing, input, drawing); returns false when the window closed.
    std::function<bool(engine::World&)> windowFrame;
    std::function<bool(const std::string&)> screenshot;
};

// The whole program after the command line was read. Returns the exit code.
int Run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks = {});

// The game's built-in data folder (scenes, settings).
std::string DefaultGameData();

}  // namespace app
