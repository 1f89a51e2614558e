// Pictures of the level's free city by day, in rain and at night, drawn at a fixed frame time
// so that two builds can be compared pixel for pixel (the game's own window runs on the wall
// clock, so no two of its runs show the same frame):
//   bench_level_shots OUT_PREFIX [low|medium|high]   writes OUT_PREFIX-day.png, -rain.png,
//   -night.png at that graphics quality (high unless given)
// It starts its own Xvfb at 1280x720.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelAlone.h"
#include "app/platform/VirtualDisplay.h"
#include "app/platform/WindowedApp.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"

namespace {

bool Shoot(int weather, engine::GraphicsQuality quality, const std::string& path) {
    std::string scene = LevelAloneText("FreeRide", 1);
    engine::World world;
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    engine::PlayerSettingsValues settings;
    settings.quality = quality;
    world.Service<engine::PlayerSettings>().Set(settings);
    world.GetPlatform().SetDataFolder(std::filesystem::temp_directory_path() / "bench_shots");
    auto& loader = world.Service<engine::SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    engine::SceneBuild b = loader.LoadAdditiveText(scene, "level_alone.json");
    if (!b.Ok()) {
        std::fprintf(stderr, "%s\n", b.error.c_str());
        return false;
    }
    if (auto* gm = world.FindComponent<game::GameManager>())
        gm->selectedWeather(static_cast<game::SkyMaterialSelected>(weather));
    app::WindowedApp window;
    app::WindowOptions options;
    options.audio = false;
    std::string error;
    if (!window.Open(world, options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    if (engine::SceneObject* ok = world.Find("CasyCanvas/FirstTimeModal/Box/OkButton"))
        if (auto* button = ok->GetComponent<engine::Button>()) button->Click();
    for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60);  // traffic under way
    return window.SaveScreenshot(path);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string level = argc == 3 ? argv[2] : "high";
    if ((argc != 2 && argc != 3) || (level != "low" && level != "medium" && level != "high")) {
        std::fprintf(stderr, "usage: bench_level_shots OUT_PREFIX [low|medium|high]\n");
        return 2;
    }
    const auto quality = level == "low"      ? engine::GraphicsQuality::Low
                         : level == "medium" ? engine::GraphicsQuality::Medium
                                             : engine::GraphicsQuality::High;
    app::VirtualDisplay display;
    std::string why;
    if (!display.Start(why)) {
        std::fprintf(stderr, "no virtual display: %s\n", why.c_str());
        return 1;
    }
    const char* names[] = {"day", "rain", "night"};
    for (int w = 0; w < 3; ++w)
        if (!Shoot(w, quality, std::string(argv[1]) + "-" + names[w] + ".png")) return 1;
    return 0;
}
