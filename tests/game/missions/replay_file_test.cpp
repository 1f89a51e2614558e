// The replay file: a drive written and read back is the same drive, and a file that is not a
// whole replay of this version is refused, saying why, without trusting its lengths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../fuzz/game/replay_file.cpp"
#include "game/missions/ReplayFile.h"

using game::Replay;
using game::ReplayStep;

namespace {

Replay Sample() {
    Replay r;
    r.dataBuild = "5f1c0a";
    r.seed = 11;
    r.vehicle = "Sedan";
    r.vehicleSettings = {{"wheels", 2}, {"Turbo", 1}};
    r.track = 3;
    r.raceType = 0;
    r.weather = 2;
    r.finishSeconds = 41.5;
    r.finalHash = 0x1234567890abcdefull;
    r.finalPosition[0] = 1.5f;
    r.steps.assign(300, ReplayStep{});
    for (int i = 100; i < 200; ++i) r.steps[i] = {1, i == 100 ? uint16_t(1) : uint16_t(0), 0, 0, 0};
    r.steps[250].steer = -0.5f;
    return r;
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// A body changed on purpose, with its checksum made to match again: only the reader's own
// checks stand between it and the game.
void Reseal(std::vector<uint8_t>& b) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i + 4 < b.size(); ++i) h = (h ^ b[i]) * 16777619u;
    PutU32(b, b.size() - 4, h);
}

TEST(ReplayFile, WrittenAndReadBackIsTheSameDrive) {
    Replay r = Sample();
    std::vector<uint8_t> bytes = game::EncodeReplay(r);
    EXPECT_LT(bytes.size(), 300u) << "six runs of the same input, not 300 steps of their own";
    std::string error;
    auto back = game::DecodeReplay(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->dataBuild, r.dataBuild);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->vehicle, r.vehicle);
    EXPECT_EQ(back->vehicleSettings, r.vehicleSettings);
    EXPECT_EQ(back->track, r.track);
    EXPECT_EQ(back->weather, r.weather);
    EXPECT_EQ(back->finishSeconds, r.finishSeconds);
    EXPECT_EQ(back->finalHash, r.finalHash);
    EXPECT_EQ(back->finalPosition[0], r.finalPosition[0]);
    EXPECT_EQ(back->steps, r.steps);
}

TEST(ReplayFile, RefusesWhatIsNotAWholeReplay) {
    const std::vector<uint8_t> good = game::EncodeReplay(Sample());
    // Offsets in the sample: magic 0-7, version 8-9, data build 10-17, seed 18-25, vehicle
    // 26-32, settings count 33.
    const size_t kVersion = 8, kSettings = 33;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a replay file"});
    cases.push_back({"foreign", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "not a replay file"});
    {
        auto b = good;
        b[kVersion] = 2;
        cases.push_back({"newer version", b, "version 2; this game reads version 1"});
    }
    {
        auto b = good;
        b.resize(b.size() / 2);
        cases.push_back({"cut short", b, "checksum does not match"});
    }
    {
        auto b = good;
        b[40] ^= 0x10;
        cases.push_back({"one bit flipped", b, "checksum does not match"});
    }
    {
        auto b = good;
        b[kSettings] = 200;
        Reseal(b);
        cases.push_back({"too many settings", b, "200 settings, more than 64"});
    }
    {
        auto b = good;
        b.resize(60);
        b.insert(b.end(), 4, 0);
        Reseal(b);
        cases.push_back({"cut short, checksum made to match", b, "cut short at byte"});
    }
    {
        auto b = good;
        b.insert(b.end() - 4, 0);
        Reseal(b);
        cases.push_back({"bytes after the steps", b, "unexpected bytes after the steps"});
    }
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(game::DecodeReplay(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayFile, AStepCountFromTheFileIsNotBelievedBeforeTheStepsAreThere) {
    Replay r = Sample();
    r.steps.clear();
    std::vector<uint8_t> b = game::EncodeReplay(r);
    // The step count and the run count are the last eight bytes before the checksum.
    size_t counts = b.size() - 4 - 8;
    struct Case {
        uint32_t steps, runs;
        const char* says;
    } cases[] = {
        {4000000000u, 0, "more than the 72000 a replay may hold"},
        {72000, 72000, "does not fit the file"},
        {10, 0, "does not add up"},
    };
    for (const Case& c : cases) {
        auto bytes = b;
        PutU32(bytes, counts, c.steps);
        PutU32(bytes, counts + 4, c.runs);
        Reseal(bytes);
        std::string error;
        EXPECT_FALSE(game::DecodeReplay(bytes, error)) << c.steps;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(FuzzCorpus, ReplayReaderSurvivesEveryInput) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(DS_SOURCE_DIR) / "fuzz" / "corpus" / "replay_file";
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().filename().string());
        FuzzReplayFile(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "the corpus folder is empty";
}

}  // namespace
