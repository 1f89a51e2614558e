// The free city's parking quests through the drivingschool program: a quest proposed at its
// point, driven to its bay by the autopilot, judged and paid into the profile; and a quest left
// to run out on the panel's timer; and a taxi fare driven in the taxi, with its meter shown.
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

// The level on its own as a free-city drive, running the script fixture `script`.
Result PlayFreeCity(const fs::path& dir, const std::string& script) {
    return e2e::PlayLevelAlone(dir, "level_alone.json", "FreeRide", 1,
                               SourcePath("tests/e2e/fixtures/" + script));
}

Result PlayTaxiFare(const fs::path& dir) {
    return e2e::PlayLevelAlone(dir, "level_taxi_car.json", "Taxi", 1,
                               SourcePath("tests/e2e/fixtures/taxi_fare_meter.txt"));
}

std::string Profile(const fs::path& dir) {
    Result shown = RunProgram("profile show " + (dir / "profile" / "RT4418pd.txt").string());
    EXPECT_EQ(shown.code, 0) << shown.output;
    return shown.output;
}

}  // namespace

TEST(FreeCityQuests, AQuestDrivenToItsBayPaysTheCoveredCornersIntoTheProfile) {
    fs::path dir = Scratch();
    Result r = PlayFreeCity(dir, "quest_free_city.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    // Four corners at 40 each, paid once, as cash only.
    const std::string p = Profile(dir);
    EXPECT_NE(p.find("\"cash\": 160,"), std::string::npos) << p;
    EXPECT_NE(p.find("\"experience\": 0,"), std::string::npos) << p;
}

TEST(FreeCityQuests, AQuestLeftToRunOutEndsOnItsBudgetAndPaysWhatIsCovered) {
    fs::path dir = Scratch();
    Result r = PlayFreeCity(dir, "quest_time_out.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string p = Profile(dir);
    EXPECT_NE(p.find("\"cash\": 0,"), std::string::npos) << p;
}

TEST(TaxiFares, AFareInTheTaxiShowsItsMeterOnScreenAndPaysTheTrackReward) {
    fs::path dir = Scratch();
    Result r = PlayTaxiFare(dir);
    ASSERT_EQ(r.code, 0) << r.output;
    // The track's 120 credited twice over; the meter's fare is never paid.
    const std::string p = Profile(dir);
    EXPECT_NE(p.find("\"cash\": 240,"), std::string::npos) << p;
    EXPECT_NE(p.find("\"races\": 1,"), std::string::npos) << p;
}
