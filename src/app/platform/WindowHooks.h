#pragma once
// The window as the program's runner uses it: open it on the world, run frames in it, save
// screenshots of it.
#include "app/run/Runner.h"

namespace app {

// Hooks backed by one desktop window (1280×720, resizable). Opening fails, and the runner goes
// headless, when there is no display.
RunHooks WindowRunHooks();

}  // namespace app
