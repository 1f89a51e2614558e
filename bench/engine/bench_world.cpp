// Frame cost by world size, and the cost of pending timed actions.
#include <benchmark/benchmark.h>

#include "engine/scene/World.h"

using namespace engine;

namespace {

class Empty : public Behaviour {
public:
    void PerFrame() override { benchmark::ClobberMemory(); }
};

class Waiter : public Behaviour {};

void FrameWithBehaviours(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    // Ten behaviours per object, the way a vehicle or a screen carries several.
    for (int i = 0; i < n / 10; ++i) {
        SceneObject& o = world.CreateObject("o");
        for (int k = 0; k < 10; ++k) o.AddComponent<Empty>();
    }
    world.RunFrames(2);
    for (auto _ : state) world.Frame(1.0 / 60);
    // Printed as time per behaviour per frame.
    state.counters["per_behaviour"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void FrameWithPendingTimedActions(benchmark::State& state) {
    World world;
    Waiter& w = world.CreateObject("w").AddComponent<Waiter>();
    const int pending = static_cast<int>(state.range(0));
    int fired = 0;
    // Waits spread over a minute: each frame only a handful come due; refill what fired.
    for (int i = 0; i < pending; ++i)
        w.RunAfter(world.GetRandom().Range(0.0f, 60.0f), [&] { ++fired; });
    for (auto _ : state) {
        int before = fired;
        world.Frame(1.0 / 60);
        state.PauseTiming();
        for (int i = before; i < fired; ++i) w.RunAfter(60.0, [&] { ++fired; });
        state.ResumeTiming();
    }
    state.counters["fired_per_frame"] =
        benchmark::Counter(fired, benchmark::Counter::kAvgIterations);
}
BENCHMARK(FrameWithPendingTimedActions)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
