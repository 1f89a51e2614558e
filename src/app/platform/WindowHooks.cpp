/*
 * Binds one WindowedApp to the runner's open, frame and screenshot hooks.
 */
#include "app/platform/WindowHooks.h"

#include <memory>

#include "app/platform/WindowedApp.h"
#include "engine/scene/World.h"

namespace app {

RunHooks WindowRunHooks() {
    // The hooks share ownership, so the window lives until the last of them is gone.
    auto window = std::make_shared<WindowedApp>();
    RunHooks hooks;
    hooks.openWindow = [window](engine::World& world, const Options&) {
        std::string error;
        if (window->Open(world, WindowOptions{}, &error)) return true;
        // The reason goes to the world's log, since the hook itself returns only success or
        // failure.
        world.GetLog().Write("drivingschool: " + error);
        return false;
    };
    hooks.windowFrame = [window](engine::World&) { return window->RunFrame(); };
    hooks.screenshot = [window](const std::string& path) { return window->SaveScreenshot(path); };
    return hooks;
}

}  // namespace app
