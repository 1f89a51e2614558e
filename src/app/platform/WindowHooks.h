#pragma once
// The window as the program's runner uses it: open it on the world, run frames in it, save
// screenshots of it.
#include "app/run/Runner.h"

namespace app {

// Hooks backed by one desktop window (1280×720, resizable) with the game's icon. Opening fails,
// and the runner goes headless, when there is no display; a display without OpenGL 3.3 or
// without the UI font is a failure the runner reports. Failures that end the run are shown in a
// message box as well, unless DS_NO_DIALOGS is set.
RunHooks WindowRunHooks();

}  // namespace app
