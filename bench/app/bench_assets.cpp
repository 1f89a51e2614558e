// Reading the game's models and pictures from data/: what the renderer spends the first time a
// scene shows them (uploading to the GPU not counted), and how many bytes they are.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/render/MeshAssets.h"
#include "app/render/Textures.h"

namespace {

namespace fs = std::filesystem;
// Lists the file names in a data folder once, before the timed loop, then times loading each of
// them through the app's own readers. Both benchmarks fill their counters after the loop, so
// walking the folders adds nothing to the measured time.
const fs::path kData = fs::path(DS_SOURCE_DIR) / "data";

std::vector<std::string> Names(const char* folder, const char* extension) {
    std::vector<std::string> names;
    // Looks at the folder's top level only and throws if it is missing. The stem is kept, so
    // "a.glb" becomes "a".
    for (const auto& e : fs::directory_iterator(kData / folder))
        if (e.path().extension() == extension) names.push_back(e.path().stem().string());
    return names;
}

size_t Bytes(const char* folder) {
    size_t n = 0;
    // Counts every entry whatever its extension, so the total may cover more files than Names
    // lists.
    for (const auto& e : fs::directory_iterator(kData / folder)) n += fs::file_size(e.path());
    return n;
}

void ReadEveryModel(benchmark::State& state) {
    std::vector<std::string> names = Names("models", ".glb");
    size_t vertices = 0;
    for (auto _ : state) {
        // A new object each pass, so no model held by the previous pass's object can be reused.
        app::MeshAssets assets;
        assets.SetFolder(kData, nullptr);
        // Restarted each pass, so the counter shows one pass's total however many iterations run.
        vertices = 0;
        for (const std::string& n : names)
            if (const app::MeshAsset* a = assets.Find(n))
                for (const app::MeshPrimitive& p : a->primitives) vertices += p.vertices.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["models"] = double(names.size());
    state.counters["vertices"] = double(vertices);
    state.counters["bytes"] = double(Bytes("models"));
}
BENCHMARK(ReadEveryModel)->Unit(benchmark::kMillisecond);

void ReadEveryPicture(benchmark::State& state) {
    std::vector<std::string> names = Names("textures", ".png");
    for (auto _ : state)
        for (const std::string& n : names) {
            std::string why;
            benchmark::DoNotOptimize(app::ReadPicture(kData, n, &why));
        }
    state.counters["pictures"] = double(names.size());
    state.counters["bytes"] = double(Bytes("textures"));
}
BENCHMARK(ReadEveryPicture)->Unit(benchmark::kMillisecond);

}  // namespace
