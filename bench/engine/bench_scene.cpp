// Loading a scene of 10k objects, and what each object costs in memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Times the building of objects from scene text already in memory, so no file reading is measured.
// TownScene writes the JSON, whose Sign components give the loader numbers, text and a reference
// to fill in. LoadScene loads that text into a new world each iteration and compares heap use
// before and after.
class Sign : public Behaviour {
public:
    int index = 0;
    float speed = 0;
    std::string label;
    Ref<SceneObject> next;
    // These strings are the keys TownScene writes, so a field renamed here must be renamed there
    // too.
    static void Describe(Description<Sign>& d) {
        d.Field("index", &Sign::index)
            .Field("speed", &Sign::speed)
            .Field("label", &Sign::label)
            .Field("next", &Sign::next);
    }
};
DS_REGISTER_COMPONENT(Sign);

// A town of 1,000 blocks of ten objects, half of them placed from a template.
std::string TownScene(int objects) {
    std::string s =
        R"({"templates": [ {"name": "Post", "components": [ {"type": "Sign", "speed": 50} ]} ], "objects": [)";
    // Each block is a parent with nine children, so 10000 gives 1000 blocks; a remainder is
    // dropped, 25 giving 2 blocks.
    for (int b = 0; b < objects / 10; ++b) {
        s += (b ? "," : "");
        s +=
            R"({"name": "Block)" + std::to_string(b) + R"(", "position": [1, 0, 2], "children": [)";
        for (int i = 0; i < 9; ++i) {
            s += (i ? "," : "");
            // Odd numbers 1, 3, 5 and 7 become template copies, the other five are written out in
            // full. S0 refers to P1 before P1 appears in the text.
            if (i % 2)
                s += R"({"name": "P)" + std::to_string(i) +
                     R"(", "template": "Post", "set": {"Sign.index": )" + std::to_string(i) + "}}";
            else
                s +=
                    R"({"name": "S)" + std::to_string(i) +
                    R"(", "rotation": [0, 90, 0], "components": [ {"type": "Sign", "label": "stop", "next": "./P1"} ]})";
        }
        s += "]}";
    }
    return s + "]}";
}

void LoadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string text = TownScene(n);
    size_t bytesPerObject = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        SceneLoader& loader = world->Service<SceneManager>().Loader();
        // Read once the world and its loader exist, so their own memory is left out.
        size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        SceneBuild b = loader.LoadAdditiveText(text, "town.json");
        state.PauseTiming();
        if (!b.Ok()) state.SkipWithError(b.error.c_str());
        // Taken while the load result is still alive, so whatever it holds is shared among the
        // objects too.
        bytesPerObject = (mallinfo2().uordblks - before) / world->ObjectCount();
        // Destroyed while the clock is paused, keeping teardown out of the load time.
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = n;
    state.counters["bytes_per_object"] = static_cast<double>(bytesPerObject);
}
BENCHMARK(LoadScene)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
