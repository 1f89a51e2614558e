// Profile encode, decode and save. Encode of a typical profile should stay well under 5
// microseconds and decode under 2; saving is dominated by the flush to disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileStore.h"

namespace {

game::PlayerData Typical() {
    game::PlayerData p;
    p.NumarInmatriculare = "DS 01 RAL";
    p.IdUnlockedCars = std::vector<int32_t>{0, 1, 2};
    p.OwnedCars = std::vector<game::OwnedCar>{{0, std::vector<int32_t>{1, 4, 9, 12}, 0, 50.0f},
                                              {3, std::vector<int32_t>{2}, 1, 12.5f},
                                              {5, std::vector<int32_t>{}, 0, 80.0f}};
    p.OwnedHouses = std::vector<game::HomeHouses>{{1, 2, true}, {1, 6, true}};
    p.RewardedForID = std::vector<int32_t>{0, 2};
    p.OwnedLevels = std::vector<int32_t>{};
    p.daysPlayed = 4;
    p.races = 17;
    p.experience = 2300;
    p.cash = 15400;
    p.cooldownCars =
        std::vector<game::CooldownCar>{{3, {638700000000000000, engine::DateKind::Local}},
                                       {5, {638700864000000000, engine::DateKind::Local}}};
    p.lastRaceId = 6;
    return p;
}

void BM_EncodeProfile(benchmark::State& state) {
    auto profile = Typical();
    for (auto _ : state) benchmark::DoNotOptimize(game::EncodeProfile(profile));
    state.SetLabel(std::to_string(game::EncodeProfile(profile).size()) + " bytes");
}
BENCHMARK(BM_EncodeProfile);

void BM_DecodeProfile(benchmark::State& state) {
    auto bytes = game::EncodeProfile(Typical());
    for (auto _ : state) {
        auto result = game::DecodeProfile(bytes);
        if (!result.ok()) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DecodeProfile);

// The checking reader alone: what a profile in another writer's layout costs to read.
void BM_DecodeProfileChecked(benchmark::State& state) {
    auto bytes = game::EncodeProfile(Typical());
    for (auto _ : state) {
        auto result = game::DecodeProfileChecked(bytes);
        if (!result.ok()) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DecodeProfileChecked);

// Temporary file, fsync, rename and folder fsync, on the system's temporary folder.
void BM_SaveProfile(benchmark::State& state) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ds-bench-XXXXXX").string();
    std::filesystem::path folder = mkdtemp(tmpl.data());
    auto profile = Typical();
    engine::Log log;
    std::string path = game::ProfilePath(folder.string());
    for (auto _ : state)
        if (!game::SaveProfileFile(profile, path, log)) state.SkipWithError("save failed");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMicrosecond);

}  // namespace
