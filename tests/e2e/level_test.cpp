// The level through the drivingschool program: a first mission from the menu to the reward and
// back, every driving-school track driven by the autopilot, a police stop for speeding, a taxi
// fare, and a level whose scene data lacks its mission panel.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Scratch;
using e2e::SourcePath;
using e2e::Write;

// Takes the script's text rather than a path, so that callers can fill in placeholders first. The
// text goes to script.txt in `dir`, so a second call with the same folder replaces the first
// script.
Result PlayTrack(const fs::path& dir, const std::string& kind, int id, const std::string& script) {
    return e2e::PlayLevelAlone(dir, "level_alone.json", kind, id,
                               Write(dir / "script.txt", script));
}

}  // namespace

// The script plays the mission, and a second run of the program then prints the profile. The
// values checked below have therefore been through the file on disk, not just the memory of the
// run that earned them.
TEST(LevelScripts, AFirstMissionFromTheMenuToTheRewardAndBack) {
    fs::path dir = Scratch();
    Result r = RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                          " --script " + SourcePath("tests/e2e/fixtures/level_first_mission.txt"));
    ASSERT_EQ(r.code, 0) << r.output;
    Result shown = RunProgram("profile show " + (dir / "profile" / "RT4418pd.txt").string());
    ASSERT_EQ(shown.code, 0) << shown.output;
    // Amounts are matched with their comma, so that 240 cannot pass for the start of 2400. Each
    // text is checked by itself, and a failure names the one that is missing.
    for (const char* want :
         {"\"races\": 1,", "\"lastRaceId\": 1", "\"cash\": 240,", "\"dragPoints\": 24,",
          "\"experience\": 500,", "\"isFirstTime\": false"})
        EXPECT_NE(shown.output.find(want), std::string::npos) << want << "\n" << shown.output;
}

// One script serves all ten tracks, so it may hold nothing that fits a single track only. A failed
// track does not stop the loop, and the trace says which one it was.
TEST(LevelScripts, TheAutopilotParksOnEveryDrivingSchoolTrackWithinTheCountdown) {
    const std::string script = e2e::ReadText(SourcePath("tests/e2e/fixtures/level_park_track.txt"));
    for (int id = 1; id <= 10; ++id) {
        SCOPED_TRACE("track " + std::to_string(id));
        fs::path dir = Scratch();
        Result r = PlayTrack(dir, "DrivingSchool", id, script);
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

// Eight runs in all, five taxi tracks and three drag tracks. They share one script and differ only
// in the finish panel it names.
TEST(LevelScripts, TheAutopilotFinishesEveryTaxiAndDragTrack) {
    const std::string script =
        e2e::ReadText(SourcePath("tests/e2e/fixtures/level_finish_fare.txt"));
    struct Case {
        const char* kind;
        int tracks;
        const char* panel;
    };
    for (Case c : {Case{"Taxi", 5, "CasyCanvas/FinishTaxiModal"},
                   Case{"DragRacing", 3, "CasyCanvas/FinishModal"}}) {
        for (int id = 1; id <= c.tracks; ++id) {
            SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(id));
            fs::path dir = Scratch();
            // `script` keeps its @PANEL@ placeholder; each run gets a filled-in copy, with
            // CasyCanvas/FinishTaxiModal for a fare and CasyCanvas/FinishModal for a drag race.
            Result r = PlayTrack(dir, c.kind, id, e2e::Replaced(script, "@PANEL@", c.panel));
            EXPECT_EQ(r.code, 0) << r.output;
        }
    }
}

// Track 10 is fixed here and in the next two tests, since their scripts are written for that one
// track. What the police do is checked by the script's own steps.
TEST(LevelScripts, SpeedingThroughThreeZonesCallsThePolice) {
    fs::path dir = Scratch();
    Result r = PlayTrack(dir, "DrivingSchool", 10,
                         e2e::ReadText(SourcePath("tests/e2e/fixtures/level_speeding.txt")));
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(LevelScripts, APoliceStopSoundsTheSiren) {
    fs::path dir = Scratch();
    Result r = PlayTrack(dir, "DrivingSchool", 10,
                         e2e::ReadText(SourcePath("tests/e2e/fixtures/level_siren.txt")));
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(LevelScripts, EscPausesTheClockAndEveryPoliceStopIsLeftCleanly) {
    fs::path dir = Scratch();
    Result r = PlayTrack(dir, "DrivingSchool", 10,
                         e2e::ReadText(SourcePath("tests/e2e/fixtures/level_pause_and_stops.txt")));
    EXPECT_EQ(r.code, 0) << r.output;
}

// Track 1 as race type Taxi, with the fixture used as it stands: unlike the script for all the
// fares, it has no placeholder to fill in.
TEST(LevelScripts, ATaxiFareFromPickUpToDropOff) {
    fs::path dir = Scratch();
    Result r =
        PlayTrack(dir, "Taxi", 1, e2e::ReadText(SourcePath("tests/e2e/fixtures/level_taxi.txt")));
    EXPECT_EQ(r.code, 0) << r.output;
}

// No script runs here, so the exit code and the output are all there is to judge by. The code must
// be 0 although a failure is logged: a component that fails is reported, and the run still goes
// through its 10 frames.
TEST(LevelScripts, ALevelWithoutItsMissionPanelSaysWhereAndKeepsRunning) {
    fs::path dir = Scratch();
    Result r = RunProgram("--headless --data-dir " + (dir / "profile").string() + " --scene " +
                          SourcePath("tests/e2e/fixtures/level_no_panel.json") + " --frames 10");
    EXPECT_EQ(r.code, 0) << r.output;
    // The message must name the method, the object it ran on and the tag that was not found, so
    // that whoever edits the scene knows where to look.
    EXPECT_NE(r.output.find("LevelController.FirstFrame on LevelController failed: the level has "
                            "no object tagged \"CasyCanvas\""),
              std::string::npos)
        << r.output;
}
