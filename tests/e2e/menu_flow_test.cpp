// The menu scene as the program plays it: the first start, the walk from the intro to the
// weather, and the track cards' locks from a prepared profile.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::Play;
using e2e::Result;
using e2e::RunProgram;
using e2e::Scratch;
using e2e::Write;

// Builds the input for `profile write`. Only a bool and two integers are put in, so nothing needs
// escaping, and the line breaks inside the raw strings are plain white space to JSON. The rest is
// fixed: 3 races, no money, null lists, and the same zero date for both time fields.
std::string ProfileJson(bool isFirstTime, int experience, int lastRaceId) {
    const std::string date = R"({"ticks": 0, "kind": "Unspecified"})";
    return std::string(R"({"isFirstTime": )") + (isFirstTime ? "true" : "false") +
           R"(, "NumarInmatriculare": null, "IdUnlockedCars": null, "OwnedCars": null, "OwnedHouses": null,
  "RewardedForID": null, "OwnedLevels": null, "loadedUnlockVehicleAds": 0, "unlockVehDay": 0,
  "loadedDailyRewards": 0, "dailyRewardDay": 0, "daysPlayed": 0, "dayUntilCollected": 0, "gameTime": )" +
           date + R"(, "level": 0, "races": 3, "experience": )" + std::to_string(experience) +
           R"(, "cash": 0, "dragPoints": 0, "carBuyingCoolDown": )" + date +
           R"(, "cooldownCars": null, "lastRaceId": )" + std::to_string(lastRaceId) + "}";
}

// Ends in the T of the card names, so a track's number is appended directly: kSchool + "1/Play"
// gives Menu/Screens/Track/Lists/School/T1/Play.
const std::string kSchool = "Menu/Screens/Track/Lists/School/T";

}  // namespace

// No profile is written beforehand, which is what makes this a first start. The free-city button
// is hidden and the info panel shown; the lock test below, with isFirstTime false, expects the
// reverse. The panel is checked again after `wait 2`, to show that it does not go away by itself.
TEST(MenuScene, AFirstStartShowsTheIntroWithItsGuidanceAndLeavesTheProfileToTheGarage) {
    fs::path dir = Scratch();
    Result r = Play(dir, R"(frames 1
expect field GameManager GameManager.gameState Intro
expect active Menu/Screens/Intro true
expect text Menu/Screens/Intro/Title "Driving School"
expect active Menu/Screens/Intro/InfoPanel true
expect active Menu/Screens/Intro/InfoBackground true
expect active Menu/Screens/Intro/FreeCityButton false
expect active Menu/Screens/RaceType false
expect active Menu/Screens/Track false
expect active Menu/Screens/Weather false
wait 2
expect active Menu/Screens/Intro/InfoPanel true
)");
    EXPECT_EQ(r.code, 0) << r.output;
    // The garage writes the new profile at its start; the menu flow only reads it, so the
    // profile still says first time.
    Result shown = RunProgram("profile show " + (dir / "profile" / "RT4418pd.txt").string());
    EXPECT_EQ(shown.code, 0) << shown.output;
    EXPECT_NE(shown.output.find("\"isFirstTime\": true"), std::string::npos) << shown.output;
}

// After each press the script checks `gameState` at once, but waits 0.6 before it asks which
// screens are active: the state changes with the press, while the screens get time to swap. This
// too starts without a profile, so the arrows and the track list's back button are expected to be
// hidden. The reward texts are read from card 2, but the card played is 1, the one open without
// any experience.
TEST(MenuScene, WalksFromTheIntroThroughRaceTypeAndTrackToTheWeather) {
    fs::path dir = Scratch();
    Result r = Play(dir, std::string(R"(frames 1
press Menu/Screens/Intro/PlayButton
expect field GameManager GameManager.gameState SelectRaceType
wait 0.6
expect active Menu/Screens/Intro false
expect active Menu/Screens/RaceType true
expect active Menu/Screens/RaceType/Arrows false
expect active Menu/Screens/RaceType/Carousel/School true
expect active Menu/Screens/RaceType/Carousel/Taxi false
expect text Menu/Screens/RaceType/Carousel/School/Title "Driving School"
expect text Menu/Screens/RaceType/Carousel/School/MinimLevel "Level 0"
expect active Menu/Screens/RaceType/SelectButton true
press Menu/Screens/RaceType/SelectButton
expect field GameManager GameManager.raceType DrivingSchool
expect field GameManager GameManager.gameState SelectTrack
wait 0.6
expect active Menu/Screens/RaceType false
expect active Menu/Screens/Track true
expect active Menu/Screens/Track/Lists/School true
expect active Menu/Screens/Track/Lists/Taxi false
expect active Menu/Screens/Track/Back false
expect text )") + kSchool + R"(2/Title "Level 2"
expect text )" + kSchool + R"(2/Cash/Value "+ 140$"
expect text )" + kSchool + R"(2/Drag/Value "+ 14Dp"
expect text )" + kSchool + R"(2/Xp/Value "500Xp"
press )" + kSchool + R"(1/Play
expect field GameManager GameManager.selectedTrackID 1
expect field GameManager GameManager.gameState SelectCar
wait 0.6
expect active Menu/Screens/Track false
expect active Menu/Screens/Car true
expect active Menu/Screens/Car/Tune false
expect active Menu/Background false
press Menu/Screens/Car/Next
expect field GameManager GameManager.gameState SelectWeather
wait 0.6
expect active Menu/Screens/Car false
expect active Menu/Screens/Weather true
expect active Menu/Background true
press Menu/Screens/Weather/Rain
wait 0.6
expect active Menu/Screens/Weather false
)");
    EXPECT_EQ(r.code, 0) << r.output;
}

// Each case writes a profile, starts the program on it and walks to the track list. Everything the
// cards show must therefore come from the stored experience and last race, not from anything done
// during the run.
TEST(MenuScene, TrackLocksFollowTheExperienceOfTheProfile) {
    struct Case {
        int experience, lastRaceId;
        int open;  // tracks 1 to `open` are unlocked, the rest locked
    };
    // In each row `open` is lastRaceId + 1. Most rows also fit one more track per 500 experience,
    // as 1500 / 500 + 1 = 4. The row with 1000 breaks that pattern: it would give 3, but the last
    // race was track 1, so only 2 are open. It shows that experience alone does not unlock a
    // track.
    for (Case c :
         {Case{0, 0, 1}, Case{500, 1, 2}, Case{1000, 1, 2}, Case{1500, 3, 4}, Case{4500, 9, 10}}) {
        SCOPED_TRACE("experience " + std::to_string(c.experience));
        fs::path dir = Scratch();
        fs::path profile = dir / "profile" / "RT4418pd.txt";
        // The program itself turns the JSON into a profile file, so the test need not know the
        // stored format. This has to happen before Play, and at this path, for the menu to start
        // from it.
        Result w = RunProgram(
            "profile write " + profile.string() + " " +
            Write(dir / "profile.json", ProfileJson(false, c.experience, c.lastRaceId)).string());
        ASSERT_EQ(w.code, 0) << w.output;
        // These steps also check what a returning player sees: the free-city button, the arrows
        // and the back button are all there, and the info panel is not.
        std::string script =
            "frames 1\n"
            "expect active Menu/Screens/Intro/FreeCityButton true\n"
            "expect active Menu/Screens/Intro/InfoPanel false\n"
            "press Menu/Screens/Intro/PlayButton\nwait 0.6\n"
            "expect active Menu/Screens/RaceType/Arrows true\n"
            "press Menu/Screens/RaceType/SelectButton\nwait 0.6\n"
            "expect active Menu/Screens/Track/Back true\n";
        // All ten cards go into one script, three expectations each, so a case needs a single walk
        // through the menu.
        for (int id = 1; id <= 10; ++id) {
            // With `open` at 2, cards 1 and 2 must be unlocked, with Play shown and Lock hidden;
            // cards 3 to 10 must be the other way round. Flag and both objects are checked, so a
            // card that is locked but looks open fails.
            const bool locked = id > c.open;
            const std::string card = kSchool + std::to_string(id);
            script += "expect field " + card + " TrakKontroller.isLocked " +
                      (locked ? "true" : "false") + "\n";
            script += "expect active " + card + "/Lock " + (locked ? "true" : "false") + "\n";
            script += "expect active " + card + "/Play " + (locked ? "false" : "true") + "\n";
        }
        Result r = Play(dir, script);
        EXPECT_EQ(r.code, 0) << r.output;
    }
}
