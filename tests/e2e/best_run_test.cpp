// A track's best run through the program: the track card offers it only when there is one to
// play, watching it books and pays nothing, and a drive of the track has its ghost beside it.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <filesystem>
#include <string>

#include "engine/platform/Files.h"
#include "game/missions/ReplayFile.h"
#include "game/missions/ReplayStore.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Scratch;
using e2e::Write;

Result Play(const fs::path& dir, const std::string& script) {
    return RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                      " --script " + Write(dir / "script.txt", script).string());
}

// A finished run of driving-school track 1 that went straight on from the start for 4 s.
game::Replay FinishedRun(bool finished) {
    game::Replay r;
    r.track = 1;
    r.raceType = 0;
    r.finishSeconds = finished ? 4 : -1;
    r.steps.resize(240);
    for (int i = 0; i <= 4; ++i) r.path.push_back({static_cast<float>(i), {0, 0, 5.0f * i}, {}});
    return r;
}

void Keep(const fs::path& dir, const game::Replay& run) {
    std::string error;
    ASSERT_TRUE(game::ReplayStore(dir / "profile").Keep(run, error)) << error;
}

const std::string kToTracks =
    "frames 1\npress Menu/Screens/Intro/PlayButton\nwait 0.6\n"
    "press Menu/Screens/RaceType/SelectButton\nwait 0.6\n";
const std::string kCard = "Menu/Screens/Track/Lists/School/T1";

TEST(BestRun, TheCardOffersOnlyARunThatReachedTheFinish) {
    struct Case {
        const char* what;
        int runs;  // 0 none, 1 an unfinished one, 2 a finished one
        bool offered;
    };
    for (Case c : {Case{"no run", 0, false}, Case{"a run that did not finish", 1, false},
                   Case{"a finished run", 2, true}}) {
        SCOPED_TRACE(c.what);
        fs::path dir = Scratch();
        if (c.runs > 0) Keep(dir, FinishedRun(c.runs == 2));
        Result r = Play(dir, kToTracks + "expect active " + kCard + "/WatchBest " +
                                 (c.offered ? "true" : "false") + "\nexpect active " + kCard +
                                 "/Play true\n");
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

TEST(BestRun, WatchingItToItsFinishPanelPaysNothingAndGoesBackToTheTracks) {
    fs::path dir = Scratch();
    fs::path profile = dir / "profile" / "RT4418pd.txt";
    Keep(dir, FinishedRun(true));
    ASSERT_NO_FATAL_FAILURE(e2e::ReturningPlayer(dir));
    const std::string before = e2e::ReadText(profile);
    Result r = Play(dir, kToTracks + "press " + kCard +
                             "/WatchBest\nwait 2\n"
                             "expect field LevelController LevelController.activeTrak "
                             "Tracks/DrivingSchool1\n"
                             "drive-route\nwait 20\n"
                             "expect active CasyCanvas/FinishModal true\n"
                             "press CasyCanvas/FinishModal/Box/ContinueButton\nwait 3\n"
                             "expect field GameManager GameManager.gameState SelectTrack\n"
                             "expect active Menu/Screens/Track true\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(e2e::ReadText(profile), before) << "watching a run booked or paid something";
}

TEST(BestRun, ADriveOfTheTrackHasItsGhostBesideIt) {
    fs::path dir = Scratch();
    Keep(dir, FinishedRun(true));
    Result r = Play(dir, kToTracks + "press " + kCard +
                             "/Play\nwait 0.6\npress Menu/Screens/Car/Next\nwait 0.6\n"
                             "press Menu/Screens/Weather/Day\nwait 1.5\n"
                             "expect active Ghost/Look true\n"
                             "key Ghost down\nkey Ghost up\nframes 1\n"
                             "expect active Ghost/Look false\n");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
