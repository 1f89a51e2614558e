#include "app/platform/WindowHooks.h"

#include <cstdlib>
#include <memory>

#include "app/platform/WindowedApp.h"
#include "engine/scene/World.h"

namespace app {

RunHooks WindowRunHooks() {
    auto window = std::make_shared<WindowedApp>();
    RunHooks hooks;
    hooks.openWindow = [window](engine::World& world, const Options& options,
                                std::string& failure) {
        WindowOptions windowOptions;
        std::string data = options.gameData;
        if (data.empty()) data = SearchGameData().found.string();
        if (!data.empty()) windowOptions.iconPath = data + "/icons/drivingschool_128.png";
        std::string error;
        if (window->Open(world, windowOptions, &error)) return true;
        if (window->NoDisplay())
            world.GetLog().Write("drivingschool: " + error);
        else
            failure = error;
        return false;
    };
    hooks.windowFrame = [window](engine::World&) { return window->RunFrame(); };
    hooks.screenshot = [window](const std::string& path) { return window->SaveScreenshot(path); };
    hooks.showFailure = [window](const std::string& message) {
        // The box waits for a click: tests and scripts, where no one would click, turn it off.
        if (const char* off = std::getenv("DS_NO_DIALOGS"); off && *off) return;
        window->ShowError(message);
    };
    return hooks;
}

}  // namespace app
