// The replay file: a drive written and read back is the same drive, and a file that is not a
// whole replay of this version is refused, saying why, without trusting its lengths.
#include <gtest/gtest.h>

#include <bit>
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
    r.seed = 11;
    r.randomDraws = 1u << 20;
    r.steps.assign(300, ReplayStep{});
    for (int i = 100; i < 200; ++i) r.steps[i] = {1u << 13, i == 100 ? 1u << 13 : 0u};
    r.steps[250].steer = -0.5f;
    r.steps[251].handbrake = 1;
    r.steps[252].boost = 0.25f;
    for (int i = 0; i < 300; i += 6)
        r.path.push_back({i / 60.0f, {float(i), 0.5f, -2}, {0, 0.7071f, 0, 0.7071f}});
    r.clicks = {{120, "CasyCanvas/PauseButton"}, {150, "CasyCanvas/PausePanel/Box/ResumeButton"}};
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
    EXPECT_LT(bytes.size(), r.path.size() * 32 + 600)
        << "runs of the same input, not 300 steps of their own";
    std::string error;
    auto back = game::DecodeReplay(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->dataBuild, r.dataBuild);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->randomDraws, r.randomDraws);
    EXPECT_EQ(back->vehicle, r.vehicle);
    EXPECT_EQ(back->vehicleSettings, r.vehicleSettings);
    EXPECT_EQ(back->track, r.track);
    EXPECT_EQ(back->weather, r.weather);
    EXPECT_EQ(back->finishSeconds, r.finishSeconds);
    EXPECT_EQ(back->finalHash, r.finalHash);
    EXPECT_EQ(back->finalPosition[0], r.finalPosition[0]);
    EXPECT_EQ(back->steps, r.steps);
    EXPECT_EQ(back->path, r.path);
    EXPECT_EQ(back->clicks, r.clicks);
}

TEST(ReplayFile, RefusesWhatIsNotAWholeReplay) {
    const std::vector<uint8_t> good = game::EncodeReplay(Sample());
    // Offsets in the sample: magic 0-7, version 8-9, data build 10-17, seed 18-25, draws 26-33,
    // vehicle 34-40, settings count 41; the path's length and 50 poses of 32 bytes, then the
    // click count and two clicks (a step, a length and the path) end the body.
    const size_t kVersion = 8, kSettings = 41;
    const size_t kClickBytes = 4 + 2 * 6 + 22 + 38;
    const size_t kClicks = good.size() - 4 - kClickBytes;
    const size_t kPath = kClicks - 50 * 32 - 4;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    // The sample with one 32-bit word changed and the checksum made to match again.
    auto patched = [&good](size_t at, uint32_t value) {
        auto b = good;
        PutU32(b, at, value);
        Reseal(b);
        return b;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a replay file"});
    cases.push_back({"foreign", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "not a replay file"});
    {
        auto b = good;
        b[kVersion] = 4;
        cases.push_back({"newer version", b, "version 4; this game reads version 3"});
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
        cases.push_back({"bytes after the clicks", b, "unexpected bytes after the clicks"});
    }
    cases.push_back({"more clicks than a replay holds", patched(kClicks, 5000),
                     "5000 clicks, more than the 4096"});
    // The first click, on a step after the last.
    cases.push_back(
        {"a click past the drive", patched(kClicks + 4, 300), "a click outside the drive's steps"});
    // The first click, after the second.
    cases.push_back({"clicks out of order", patched(kClicks + 4, 200), "out of order"});
    cases.push_back(
        {"a path longer than a drive", patched(kPath, 1u << 30), "poses, more than the 12001"});
    cases.push_back(
        {"a path longer than the file", patched(kPath, 60), "the path does not fit the file"});
    // The second pose's time, put before the first's.
    cases.push_back({"a path back in time", patched(kPath + 4 + 32, std::bit_cast<uint32_t>(-1.0f)),
                     "the path goes back in time"});
    {
        // Two runs of the same input, as no writer leaves them.
        Replay r;
        r.steps = {ReplayStep{}, ReplayStep{}};
        r.steps[1].steer = -0.0f;  // equal to 0, written apart
        auto b = game::EncodeReplay(r);
        r.steps[1].steer = 1;
        auto apart = game::EncodeReplay(r);
        // The second run's steer bytes, in the copy written with distinct runs, made -0 again.
        // After them: the path's length, the click count and the checksum.
        size_t steer = apart.size() - 4 - 4 - 4 - 3 * 4;
        PutU32(apart, steer, std::bit_cast<uint32_t>(-0.0f));
        Reseal(apart);
        EXPECT_EQ(b.size() + 32, apart.size());
        cases.push_back({"a run repeated", apart, "repeats a run"});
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
    r.path.clear();
    r.clicks.clear();
    std::vector<uint8_t> b = game::EncodeReplay(r);
    // The step count and the run count are the eight bytes before the path's length and the
    // click count.
    size_t counts = b.size() - 4 - 4 - 4 - 8;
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
