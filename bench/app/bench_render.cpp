// Cost of drawing a frame by scene size (mesh renderers and UI widgets), the level's free city
// with traffic in each weather, and the time from an empty process to the first drawn frame, on
// Xvfb's software GL at 1280x720.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "LevelAlone.h"
#include "app/platform/VirtualDisplay.h"
#include "app/platform/WindowedApp.h"
#include "app/render/Gl.h"
#include "app/render/Renderer.h"
#include "app/run/DemoScene.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"

namespace {

app::VirtualDisplay* Display() {
    static std::unique_ptr<app::VirtualDisplay> display = [] {
        auto d = std::make_unique<app::VirtualDisplay>();
        std::string why;
        if (!d->Start(why)) {
            std::fprintf(stderr, "no virtual display: %s\n", why.c_str());
            d.reset();
        }
        return d;
    }();
    return display.get();
}

app::WindowOptions Options() {
    app::WindowOptions o;
    o.audio = false;
    o.frameTime = 1.0 / 60;  // each drawn frame also runs one game step, as at 60 Hz
    return o;
}

// What one read of the thread clock costs, seconds: the driver timings' reads are taken back
// out of the figures (each timing adds one read's cost inside the timed calls, one outside).
double ClockReadSeconds() {
    constexpr int kReads = 20000;
    double best = 1;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        double sink = 0;
        for (int i = 0; i < kReads; ++i) sink += app::ThreadSeconds();
        benchmark::DoNotOptimize(sink);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kReads);
    }
    return best;
}

// Times the renderer's Draw call alone (its CPU side: this thread's processor time, so a
// preempted thread does not count) into `seconds`, in place of the window's own draw hook
// (which also takes screenshots), and the part of it inside the GL calls into `driverSeconds`,
// both without the cost of the timing itself.
// Also sums what each frame drew into `drawn` (triangles, draw calls, meshes), as frames that
// redraw the inset map draw more than those that show its picture.
struct Drawn {
    double triangles = 0, drawCalls = 0, meshes = 0;
};

void TimeDraws(engine::World& world, app::WindowedApp& window, double& seconds,
               double& driverSeconds, Drawn& drawn) {
    const double read = ClockReadSeconds();
    window.GetRenderer().SetDriverTiming(true);
    world.SetDraw([&window, &seconds, &driverSeconds, &drawn, read](engine::World& w) {
        double start = app::ThreadSeconds();
        engine::Vec2 size = window.ScreenSize();
        window.GetRenderer().Draw(w, static_cast<int>(size.x), static_cast<int>(size.y));
        const app::RenderStats& stats = window.GetRenderer().Stats();
        seconds += app::ThreadSeconds() - start - 2 * read * stats.driverTimings;
        driverSeconds += stats.driverSeconds - read * stats.driverTimings;
        drawn.triangles += static_cast<double>(stats.triangles);
        drawn.drawCalls += stats.drawCalls;
        drawn.meshes += stats.meshes;
    });
}

// Runs `warmUp` frames, then the benchmark's frames, each finished on the (software) GPU, and
// reports the renderer's CPU time and what it drew.
void MeasureFrames(benchmark::State& state, engine::World& world, app::WindowedApp& window,
                   int warmUp) {
    double drawSeconds = 0, driverSeconds = 0;
    Drawn drawn;
    TimeDraws(world, window, drawSeconds, driverSeconds, drawn);
    for (int i = 0; i < warmUp; ++i) window.RunFrame();
    drawSeconds = driverSeconds = 0;
    drawn = {};
    timespec begin{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &begin);
    for (auto _ : state) {
        window.RunFrame();
        glFinish();
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const app::RenderStats& s = window.GetRenderer().Stats();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["rendererCpuMs"] = 1000 * drawSeconds / frames;
    // The renderer's own work: its time less that inside the GL calls that hand work to the
    // GPU, which a software rasteriser does on this thread.
    state.counters["ownCpuMs"] = 1000 * (drawSeconds - driverSeconds) / frames;
    // Every thread's processor time: the software GPU's rasteriser threads too. Steadier than
    // the wall time on a shared machine.
    state.counters["allCpuMs"] = 1000 *
                                 (static_cast<double>(end.tv_sec - begin.tv_sec) +
                                  static_cast<double>(end.tv_nsec - begin.tv_nsec) * 1e-9) /
                                 frames;
    // Averages over the measured frames.
    state.counters["meshesDrawn"] = drawn.meshes / frames;
    state.counters["widgetsDrawn"] = s.widgets;
    state.counters["drawCalls"] = drawn.drawCalls / frames;
    state.counters["triangles"] = drawn.triangles / frames;
}

// One frame: the world's frame, the draw and the swap, finished on the (software) GPU.
void BM_Frame(benchmark::State& state) {
    if (!Display()) {
        state.SkipWithError("no virtual display");
        return;
    }
    engine::World world;
    app::BuildDemoScene(world,
                        {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
    app::WindowedApp window;
    std::string error;
    if (!window.Open(world, Options(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    MeasureFrames(state, world, window, 3);  // atlases and buffers made first
}
BENCHMARK(BM_Frame)
    ->ArgNames({"meshes", "widgets"})
    ->Args({0, 0})
    ->Args({0, 200})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({2000, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor every scene frame is judged against: clear and one full-screen triangle, swapped.
void BM_PlainFrame(benchmark::State& state) {
    if (!Display()) {
        state.SkipWithError("no virtual display");
        return;
    }
    engine::World world;
    app::WindowedApp window;
    std::string error;
    if (!window.Open(world, Options(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const char* vs =
        "#version 330 core\nvoid main() { vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, "
        "gl_VertexID == 2 ? 3.0 : -1.0); gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fs = "#version 330 core\nout vec4 o; void main() { o = vec4(0.3, 0.5, 0.8, 1.0); }";
    GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(v, 1, &vs, nullptr);
    glShaderSource(f, 1, &fs, nullptr);
    glCompileShader(v);
    glCompileShader(f);
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(prog);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
        glFinish();
    }
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(prog);
    glDeleteShader(v);
    glDeleteShader(f);
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The level as a free-city drive (the way the end-to-end tests start it), the first-time panel
// closed, traffic running, in the given weather and at the given graphics quality. Counters: the
// renderer's own CPU time a frame (the Draw call, without the GPU's work) and the draw calls.
void BM_LevelFreeCity(benchmark::State& state) {
    if (!Display()) {
        state.SkipWithError("no virtual display");
        return;
    }
    std::string scene = LevelAloneText("FreeRide", 1);
    engine::World world;
    world.GetLog().SetEcho(false);
    world.GetPlatform().SetDataFolder(std::filesystem::temp_directory_path() / "bench_render");
    engine::PlayerSettingsValues settings;
    settings.quality = static_cast<engine::GraphicsQuality>(state.range(1));
    world.Service<engine::PlayerSettings>().Set(settings);
    world.Service<engine::SceneManager>().Loader().SetDataFolder(std::string(DS_SOURCE_DIR) +
                                                                 "/data");
    engine::SceneBuild b =
        world.Service<engine::SceneManager>().Loader().LoadAdditiveText(scene, "level_alone.json");
    if (!b.Ok()) return state.SkipWithError(b.error.c_str());
    if (auto* gm = world.FindComponent<game::GameManager>())  // before the level's first frame
        gm->selectedWeather(static_cast<game::SkyMaterialSelected>(state.range(0)));
    app::WindowedApp window;
    std::string error;
    if (!window.Open(world, Options(), &error)) return state.SkipWithError(error.c_str());
    // The level's first frame reads its models and pictures before it draws them.
    auto first = std::chrono::steady_clock::now();
    window.RunFrame();
    glFinish();
    const std::chrono::duration<double, std::milli> firstFrame =
        std::chrono::steady_clock::now() - first;
    for (int i = 0; i < 2; ++i) window.RunFrame();
    if (engine::SceneObject* ok = world.Find("CasyCanvas/FirstTimeModal/Box/OkButton"))
        if (auto* button = ok->GetComponent<engine::Button>()) button->Click();
    world.GetTime().targetFrameRate = 0;      // measure, do not pace
    MeasureFrames(state, world, window, 30);  // traffic under way first
    // DS_BENCH_SHOTS=DIR keeps the last measured frame of each run, to judge a change by eye.
    if (const char* dir = std::getenv("DS_BENCH_SHOTS"); dir && *dir)
        window.SaveScreenshot(
            (std::filesystem::path(dir) / ("level-" + std::to_string(state.range(0)) + "-" +
                                           std::to_string(state.range(1)) + ".png"))
                .string());
    state.counters["firstFrameMs"] = firstFrame.count();
}
BENCHMARK(BM_LevelFreeCity)
    ->ArgNames({"weather", "quality"})  // 0 day, 1 rain, 2 night; 0 low, 1 medium, 2 high
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame of a light scene paced to the game's 60 frames a second: should sit at 16.7 ms.
void BM_PacedFrameAt60(benchmark::State& state) {
    if (!Display()) {
        state.SkipWithError("no virtual display");
        return;
    }
    engine::World world;
    world.GetTime().targetFrameRate = 60;
    app::BuildDemoScene(world, {50, 40});
    app::WindowedApp window;
    std::string error;
    if (!window.Open(world, Options(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) window.RunFrame();
    double fed = 0;
    for (auto _ : state) {
        window.RunFrame();
        fed += window.LastFrameSeconds();
    }
    state.counters["fedFrameMs"] = 1000 * fed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PacedFrameAt60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

// The world's frame without the draw, for comparison: what the renderer adds is the rest.
void BM_FrameWithoutDraw(benchmark::State& state) {
    engine::World world;
    app::BuildDemoScene(world, {2000, 200});
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithoutDraw)->Unit(benchmark::kMicrosecond);

// From nothing to the first frame on screen: scene built, window and context opened, shaders,
// meshes and font loaded, one frame drawn and finished; with the renderer's program cache empty
// (a first start: every program compiled and linked) or filled by a start before (a second).
void BM_StartupToFirstFrame(benchmark::State& state) {
    if (!Display()) {
        state.SkipWithError("no virtual display");
        return;
    }
    const bool second = state.range(0) != 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "bench_render_programs";
    std::filesystem::remove_all(folder);
    setenv("DS_SHADER_CACHE", folder.c_str(), 1);
    auto start = [&](bool timed) {
        engine::World world;
        app::BuildDemoScene(world, {2000, 200});
        app::WindowedApp window;
        std::string error;
        if (!window.Open(world, Options(), &error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        window.RunFrame();
        glFinish();
        if (timed) state.PauseTiming();
        window.Close();
        if (timed) state.ResumeTiming();
        return true;
    };
    if (second && !start(false)) return;
    for (auto _ : state) {
        if (!second) {
            state.PauseTiming();
            std::filesystem::remove_all(folder);
            state.ResumeTiming();
        }
        if (!start(true)) break;
    }
    unsetenv("DS_SHADER_CACHE");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgName("cached")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
