// A track's best run through the program: the track card offers it only when there is one to
// play, watching it books and pays nothing, and a drive of the track has its ghost beside it.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "game/missions/ReplayFile.h"
#include "game/missions/ReplayStore.h"

namespace {

namespace fs = std::filesystem;
using e2e::Play;
using e2e::Result;
using e2e::RunProgram;
using e2e::Scratch;

// The first lesson driven on the keys to its bay, which keeps the run as the track's best.
void DriveTheFirstLesson(const fs::path& dir) {
    Result r = RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                          " --script " + e2e::SourcePath("tests/e2e/fixtures/best_run_drive.txt"));
    ASSERT_EQ(r.code, 0) << r.output;
}

fs::path BestFile(const fs::path& dir) {
    return game::ReplayStore(dir / "profile").PathOf(0, 1, game::ReplayStore::Kind::Best);
}

const std::string kToTracks =
    "frames 1\npress Menu/Screens/Intro/PlayButton\nwait 0.6\n"
    "press Menu/Screens/RaceType/SelectButton\nwait 0.6\n";
const std::string kCard = "Menu/Screens/Track/Lists/School/T1";

TEST(BestRun, TheCardOffersOnlyARunThatReachedTheFinishOnThisGameData) {
    enum Kept { None, Unfinished, Finished, OtherData };
    struct Case {
        const char* what;
        Kept kept;
        bool offered;
    };
    for (Case c :
         {Case{"no run", None, false}, Case{"a run that did not finish", Unfinished, false},
          Case{"a finished run", Finished, true},
          Case{"a finished run on other game data", OtherData, false}}) {
        SCOPED_TRACE(c.what);
        fs::path dir = Scratch();
        if (c.kept != None) {
            ASSERT_NO_FATAL_FAILURE(DriveTheFirstLesson(dir));
        }
        if (c.kept == Unfinished || c.kept == OtherData) {
            std::string error;
            auto run = game::ReplayStore::LoadFile(BestFile(dir), error);
            ASSERT_TRUE(run) << error;
            if (c.kept == Unfinished) run->finishSeconds = -1;
            if (c.kept == OtherData) run->dataBuild = "1-0000000000000000";
            ASSERT_TRUE(engine::WriteFileAtomically(BestFile(dir).string(),
                                                    game::EncodeReplay(*run), error))
                << error;
        }
        Result r = Play(dir, kToTracks + "expect active " + kCard + "/WatchBest " +
                                 (c.offered ? "true" : "false") + "\nexpect active " + kCard +
                                 "/Play true\n");
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

TEST(BestRun, WatchedWithAPauseItReachesItsFinishPanelPaysNothingAndGoesBackToTheTracks) {
    // Paused half way, by the key or by the on-screen button (which no recording holds), the
    // run waits: it still ends in the bay. Restarting is not offered while watching.
    struct Case {
        const char* how;
        const char* pause;
        const char* resume;
    } cases[] = {
        {"key", "key Pause down\nframes 1\nkey Pause up\n",
         "key Pause down\nframes 1\nkey Pause up\nframes 1\n"},
        {"on-screen button", "press CasyCanvas/PauseButton\n",
         "press CasyCanvas/PausePanel/Box/ResumeButton\nframes 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        fs::path dir = Scratch();
        fs::path profile = dir / "profile" / "RT4418pd.txt";
        ASSERT_NO_FATAL_FAILURE(DriveTheFirstLesson(dir));
        ASSERT_NO_FATAL_FAILURE(e2e::ReturningPlayer(dir));
        const std::string before = e2e::ReadText(profile);
        Result r = Play(
            dir,
            kToTracks + "press " + kCard +
                "/WatchBest\nwait 2\n"
                "expect field LevelController LevelController.activeTrak "
                "Tracks/DrivingSchool1\n"
                "wait 2\n" +
                c.pause +
                "wait 3\n"
                "expect active CasyCanvas/PausePanel true\n"
                "expect field CasyCanvas/PausePanel/Box/RestartButton Button.interactable false\n" +
                c.resume +
                "expect active CasyCanvas/PausePanel false\n"
                "wait 6\n"
                "expect active CasyCanvas/FinishModal true\n"
                "expect text CasyCanvas/FinishModal/Box/CreditedReward "
                "\"Nothing (a replay)\"\n"
                "expect active CasyCanvas/FinishModal/Box/X2Button false\n"
                "expect log The replay ended in the state it was recorded in\n"
                "press CasyCanvas/FinishModal/Box/ContinueButton\nwait 3\n"
                "expect field GameManager GameManager.gameState SelectTrack\n"
                "expect active Menu/Screens/Track true\n");
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(e2e::ReadText(profile), before) << "watching a run booked or paid something";
    }
}

TEST(BestRun, ThePressOfThePARKButtonIsInTheRunOnTheStepItCame) {
    // The drive parks with the on-screen button: played back, the run must park there too, not
    // wait for the bay to park it by itself.
    fs::path dir = Scratch();
    ASSERT_NO_FATAL_FAILURE(DriveTheFirstLesson(dir));
    std::string error;
    auto run = game::ReplayStore::LoadFile(BestFile(dir), error);
    ASSERT_TRUE(run) << error;
    const uint32_t park = 1u << uint32_t(engine::InputAction::Park);
    size_t presses = 0, last = 0;
    for (size_t i = 0; i < run->steps.size(); ++i)
        if (run->steps[i].pressed & park) ++presses, last = i;
    EXPECT_EQ(presses, 1u);
    // The finish panel opened on the press: the run ends a step or two after it.
    EXPECT_LE(run->steps.size() - last, 3u)
        << "the run went on " << run->steps.size() - last << " steps after the press";
}

TEST(BestRun, ADriveOfTheTrackHasItsGhostBesideIt) {
    fs::path dir = Scratch();
    ASSERT_NO_FATAL_FAILURE(DriveTheFirstLesson(dir));
    Result r = Play(dir, kToTracks + "press " + kCard +
                             "/Play\nwait 0.6\npress Menu/Screens/Car/Next\nwait 0.6\n"
                             "press Menu/Screens/Weather/Day\nwait 1.5\n"
                             "expect active Ghost/Look true\n"
                             "key Ghost down\nframes 1\nkey Ghost up\nframes 1\n"
                             "expect active Ghost/Look false\n");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
