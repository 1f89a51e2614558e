// The menu keys' focus on the level's screens, once a frame: while driving (a shown focus with
// nothing to go to, the driving screen takes no menu keys) and with the controls screen open
// over the pause panel (forty-odd buttons, each checked against what lies above it).
#include <benchmark/benchmark.h>

#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UiFocus.h"

using namespace engine;

namespace {

std::unique_ptr<World> Level() {
    auto world = std::make_unique<World>();
    world->GetLog().SetEcho(false);
    SceneLoader& loader = world->Service<SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    if (!loader.LoadAdditive(loader.DataFolder() / "scenes/level.json").Ok()) return nullptr;
    return world;
}

void FocusWhileDriving(benchmark::State& state) {
    auto world = Level();
    if (!world) return state.SkipWithError("the level did not load");
    UiFocus& focus = UiFocus::Of(*world);
    focus.Reveal();
    for (auto _ : state) {
        world->Service<Input>().PushNav(NavCommand::Down);
        focus.Step();
    }
}
BENCHMARK(FocusWhileDriving);

void FocusOnTheControlsScreen(benchmark::State& state) {
    auto world = Level();
    if (!world) return state.SkipWithError("the level did not load");
    world->Find("CasyCanvas/PausePanel")->SetActive(true);
    world->Find("CasyCanvas/PausePanel/ControlsPanel")->SetActive(true);
    UiFocus& focus = UiFocus::Of(*world);
    focus.Reveal();
    focus.Step();
    if (!focus.Focused()) return state.SkipWithError("no focus on the controls screen");
    NavCommand moves[] = {NavCommand::Up, NavCommand::Down};
    size_t i = 0;
    for (auto _ : state) {
        world->Service<Input>().PushNav(moves[i++ % 2]);
        focus.Step();
    }
}
BENCHMARK(FocusOnTheControlsScreen);

}  // namespace
