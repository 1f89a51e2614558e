// The mixer's work on the main thread each frame: finding what plays, picking the loudest for
// the voices and handing them to OpenAL, in the free city with its traffic (every car with its
// engine) and the player's car driving. The mixing itself runs on OpenAL's own thread with a
// device; here a loopback device stands in and its rendering is left out of the time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "LevelAlone.h"
#include "app/platform/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleInput.h"

namespace {

void BM_AudioUpdateFreeCity(benchmark::State& state) {
    engine::World world;
    world.GetLog().SetEcho(false);
    world.GetPlatform().SetDataFolder(std::filesystem::temp_directory_path() / "bench_audio");
    engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    if (!loader.LoadAdditiveText(LevelAloneText("FreeRide", 0), "level_alone.json").Ok())
        std::abort();
    world.Service<engine::AudioSystem>().UseSoundFolder(std::string(DS_SOURCE_DIR) +
                                                        "/data/sounds");
    app::AudioOutput out;
    if (!out.OpenLoopback(nullptr)) std::abort();
    vehiclekit::DriverInput in;
    in.throttle = 0.6f;
    vehiclekit::VehicleInput::Of(world).SetScriptInput(in);
    std::vector<float> mix(2 * app::AudioOutput::kSampleRate / 60);
    for (int i = 0; i < 120; ++i) {
        world.Frame(engine::Time::kHeadlessFrameTime);
        out.Update(world);
        out.Render(mix.data(), int(mix.size() / 2));
    }
    for (auto _ : state) {
        world.Frame(engine::Time::kHeadlessFrameTime);
        const auto start = std::chrono::steady_clock::now();
        out.Update(world);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        out.Render(mix.data(), int(mix.size() / 2));
    }
    int playing = 0;
    for (auto* s : world.FindComponents<engine::AudioSource>()) playing += s->IsPlaying();
    state.counters["sources"] = double(world.FindComponents<engine::AudioSource>().size());
    state.counters["playing"] = playing;
    state.counters["voices"] = out.VoiceCount();
    state.SetLabel("mixer update per frame, main thread");
}
BENCHMARK(BM_AudioUpdateFreeCity)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
