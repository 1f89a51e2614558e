// The level scene: loading it (with every track, the town and the panel), and one headless frame
// of a driving-school mission with the player's sedan driving its route and all mission logic on.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "LevelAlone.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/InGameTrackController.h"
#include "game/missions/LevelController.h"

using namespace engine;

namespace {

std::string LevelWithCard(int track) {
    return LevelAloneText("DrivingSchool", track);
}

std::unique_ptr<World> NewWorld() {
    auto world = std::make_unique<World>();
    world->GetLog().SetEcho(false);
    world->Service<SceneManager>().Loader().SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    return world;
}

void LoadLevelScene(benchmark::State& state) {
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = NewWorld();
        state.ResumeTiming();
        SceneBuild b = world->Service<SceneManager>().Loader().LoadAdditive(
            std::string(DS_SOURCE_DIR) + "/data/scenes/level.json");
        state.PauseTiming();
        if (!b.Ok()) {
            state.SkipWithError(b.error.c_str());
            break;
        }
        objects = world->ObjectCount();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(LoadLevelScene)->Unit(benchmark::kMillisecond);

void LevelFrame(benchmark::State& state) {
    auto world = NewWorld();
    world->GetPlatform().SetDataFolder(std::filesystem::temp_directory_path() / "bench_level");
    SceneBuild b = world->Service<SceneManager>().Loader().LoadAdditiveText(LevelWithCard(6),
                                                                            "level_alone.json");
    if (!b.Ok()) return state.SkipWithError(b.error.c_str());
    world->RunFrames(2);
    auto* level = world->FindWithTag("LevelController")->GetComponent<game::LevelController>();
    level->activeTrak->DriveRoute();
    world->RunFrames(120);  // under way
    for (auto _ : state) world->RunFrames(1);
}
// 25 s of game time: the sedan is still on its way to the bay at the end.
BENCHMARK(LevelFrame)->Iterations(1500)->Unit(benchmark::kMicrosecond);

// The mission panel's own work in one frame of a driving-school mission under way: the park
// button, the countdown with its label, for a frame holding one game step (60 Hz) or three
// (a 20 Hz frame). Under 5 us.
void MissionPanelFrame(benchmark::State& state) {
    auto world = NewWorld();
    world->GetPlatform().SetDataFolder(std::filesystem::temp_directory_path() / "bench_panel");
    SceneBuild b = world->Service<SceneManager>().Loader().LoadAdditiveText(LevelWithCard(6),
                                                                            "level_alone.json");
    if (!b.Ok()) return state.SkipWithError(b.error.c_str());
    world->RunFrames(2);
    auto* panel = world->FindWithTag("CasyCanvas")->GetComponent<game::CasyCanvasController>();
    world->GetTime().gameSteps = int(state.range(0));
    for (auto _ : state) {
        panel->Step();
        if (panel->timeLeft < 1) panel->timeLeft = panel->timing;  // never runs out
    }
}
BENCHMARK(MissionPanelFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
