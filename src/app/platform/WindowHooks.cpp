#include "app/platform/WindowHooks.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/platform/WindowedApp.h"
#include "engine/platform/PlayerSettings.h"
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
        // Opened as the player left it; later changes the window applies as they come.
        const engine::PlayerSettingsValues& chosen =
            world.Service<engine::PlayerSettings>().Values();
        windowOptions.width = chosen.windowWidth;
        windowOptions.height = chosen.windowHeight;
        windowOptions.fullScreen = chosen.fullscreen;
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
        // The message is on stderr already; a desktop without the box's font only loses the box.
        // A sentence a line: the box does not wrap, and the message may name long paths.
        std::string text = message;
        for (size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at))
            text.replace(at, 2, ".\n");
        if (!text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (std::string why; !window->ShowError(text, &why))
            std::fprintf(stderr, "drivingschool: no message box: %s\n", why.c_str());
    };
    return hooks;
}

}  // namespace app
