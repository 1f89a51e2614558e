// The replays kept for a track: the last run always, the best only for a faster finish or in
// place of one that can no longer be played.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "game/missions/ReplayStore.h"
#include "game/profile/ProfileTestSupport.h"

using game::Replay;
using game::ReplayStore;
using profiletest::TempFolder;

namespace {

// A finish given alone leaves the data build at "build-a", so {20} and {40} count as runs of the
// same game data.
struct Drive {
    double finish;  // < 0: not finished
    const char* data = "build-a";
};

Replay RunOf(const Drive& run, int number) {
    Replay r;
    r.dataBuild = run.data;
    r.track = 3;
    r.finishSeconds = run.finish;
    r.seed = static_cast<uint64_t>(number);  // tells the runs apart
    return r;
}

TEST(ReplayStore, KeepsTheLastRunAndTheBestFinish) {
    struct Case {
        const char* name;
        std::vector<Drive> runs;
        int best;  // index of the run kept as best, -1 none
        bool damageBestBeforeLast = false;
    } cases[] = {
        {"the first finish is the best", {{30}}, 0},
        {"a slower finish is only the last", {{30}, {35}}, 0},
        {"a faster finish is both", {{30}, {25}}, 1},
        {"a run that did not finish is only the last", {{30}, {-1}}, 0},
        {"no finish, no best", {{-1}}, -1},
        {"a best from other game data gives way", {{20, "build-a"}, {40, "build-b"}}, 1},
        {"a damaged best gives way", {{20}, {40}}, 1, true},
    };
    // Each case gets its own folder and keeps its runs in order. With finishes 30 then 25, the
    // second replay carries seed 1 and must load back as both last and best.
    for (const Case& c : cases) {
        TempFolder dir;
        ReplayStore store(dir.path());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            // The byte is appended to the best file just before the last run is kept, and the
            // temporary stream closes at the end of the statement, so Keep meets the damage on
            // disk. That is why 40 may replace the faster 20.
            if (c.damageBestBeforeLast && i + 1 == c.runs.size())
                std::ofstream(store.PathOf(0, 3, ReplayStore::Kind::Best), std::ios::app) << "x";
            std::string error;
            ASSERT_TRUE(store.Keep(RunOf(c.runs[i], int(i)), error)) << c.name << ": " << error;
        }
        std::string error;
        auto last = store.Load(0, 3, ReplayStore::Kind::Last, error);
        ASSERT_TRUE(last) << c.name << ": " << error;
        EXPECT_EQ(last->seed, c.runs.size() - 1) << c.name;
        auto best = store.Load(0, 3, ReplayStore::Kind::Best, error);
        // Only the last run was written here, so the case ends before the count below, which
        // expects two files.
        if (c.best < 0) {
            EXPECT_FALSE(best) << c.name;
            continue;
        }
        ASSERT_TRUE(best) << c.name << ": " << error;
        EXPECT_EQ(best->seed, uint64_t(c.best)) << c.name;
        // Nothing else piles up beside the two.
        size_t files = 0;
        // Counts what is left in the folder after all the runs, so a replaced best or a leftover
        // working file would show as a third entry.
        for (auto& f : std::filesystem::directory_iterator(dir.path() / "replays")) {
            (void)f;
            ++files;
        }
        EXPECT_EQ(files, 2u) << c.name;
    }
}

TEST(ReplayStore, AFileThatIsNoReplaySaysWhichAndWhy) {
    TempFolder dir;
    std::filesystem::path file = dir.path() / "not-a-replay.dsr";
    std::ofstream(file) << "{\"json\": true}";
    std::string error;
    EXPECT_FALSE(ReplayStore::LoadFile(file, error));
    EXPECT_EQ(error, file.string() + ": not a replay file");
    EXPECT_FALSE(ReplayStore::LoadFile(dir.path() / "missing.dsr", error));
    // The string still holds the first message, so finding the second file's name shows that this
    // call wrote its own.
    EXPECT_NE(error.find("missing.dsr"), std::string::npos) << error;
}

}  // namespace
