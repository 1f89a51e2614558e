// The free city's parking quests through the drivingschool program: a quest proposed at its
// point, driven to its bay by the autopilot, judged and paid into the profile; a quest left to
// run out on the panel's timer; the free city reached from the menu, with a quest's double paid
// after the rewarded advert; a taxi fare driven in the taxi, with its meter shown; and a fare
// from a free-city taxi stand.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Scratch;
using e2e::SourcePath;
using e2e::Write;

using Json = nlohmann::json;

// The level on its own as a free-city drive, running the script fixture `script`.
Result PlayFreeCity(const fs::path& dir, const std::string& script) {
    return e2e::PlayLevelAlone(dir, "level_alone.json", "FreeRide", 1,
                               SourcePath("tests/e2e/fixtures/" + script));
}

// A script fixture with $DIR standing for the test's folder, written there.
fs::path ScriptIn(const fs::path& dir, const std::string& fixture) {
    std::string text = e2e::ReadText(SourcePath("tests/e2e/fixtures/" + fixture));
    return Write(dir / "script.txt", e2e::Replaced(text, "$DIR", dir.string()));
}

// The taxi's level on its own, as race type `kind` (its track 1).
Result PlayInTheTaxi(const fs::path& dir, const std::string& kind, const std::string& script) {
    return e2e::PlayLevelAlone(dir, "level_taxi_car.json", kind, 1, ScriptIn(dir, script));
}

// The texts of the active objects called `name` in a scene dump.
void TextsOf(const Json& o, bool active, const std::string& name, std::vector<std::string>& out) {
    const bool here = active && o.value("active", true);
    if (here && o.value("name", "") == name)
        for (const Json& c : o.value("components", Json::array()))
            if (c.contains("text")) out.push_back(c["text"].get<std::string>());
    for (const Json& child : o.value("children", Json::array())) TextsOf(child, here, name, out);
}

// Every object's name in a scene dump, active or not.
void Names(const Json& o, std::vector<std::string>& out) {
    out.push_back(o.value("name", ""));
    for (const Json& child : o.value("children", Json::array())) Names(child, out);
}

std::vector<std::string> ActiveTexts(const fs::path& dumpFile, const std::string& name) {
    std::ifstream in(dumpFile);
    Json dump = Json::parse(in, nullptr, false);
    std::vector<std::string> out;
    for (const Json& o : dump.value("objects", Json::array())) TextsOf(o, true, name, out);
    return out;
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

TEST(FreeCityQuests, FromTheMenuAQuestsDoubleIsPaidAfterTheRewardedAdvert) {
    fs::path dir = Scratch();
    Result w = RunProgram(
        "profile write " + (dir / "profile" / "RT4418pd.txt").string() + " " +
        Write(dir / "profile.json", R"({"isFirstTime": false, "experience": 4600, "races": 12,
            "OwnedCars": [{"Id": 1, "FuelAmount": 100}], "cooldownCars": []})")
            .string());
    ASSERT_EQ(w.code, 0) << w.output;
    Result r = RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                          " --script " + ScriptIn(dir, "quest_from_menu.txt").string());
    ASSERT_EQ(r.code, 0) << r.output;
    // Four corners at 40 each, doubled, once, as cash only; no mission is booked.
    const std::string p = Profile(dir);
    EXPECT_NE(p.find("\"cash\": 320,"), std::string::npos) << p;
    EXPECT_NE(p.find("\"experience\": 4600,"), std::string::npos) << p;
    EXPECT_NE(p.find("\"races\": 12,"), std::string::npos) << p;

    // The menu after the free city: the kept quest manager, none of the town's points.
    std::ifstream in(dir / "menu.json");
    Json menu = Json::parse(in, nullptr, false);
    std::vector<std::string> names;
    for (const Json& o : menu.value("objects", Json::array())) Names(o, names);
    EXPECT_NE(std::find(names.begin(), names.end(), "QuestManager"), names.end());
    for (const char* gone : {"Quests", "Quest1", "TaxiStands", "Stand1"})
        EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << gone;
}

TEST(TaxiFares, AFareInTheTaxiRunsItsMeterFromPickUpToDropOffAndPaysTheTrackReward) {
    fs::path dir = Scratch();
    Result r = PlayInTheTaxi(dir, "Taxi", "taxi_fare_meter.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    // At the drop-off the meter shows the ride's fare, and the screen the same.
    const std::vector<std::string> meter = ActiveTexts(dir / "fare_end.json", "TaxiMeter");
    ASSERT_EQ(meter.size(), 1u);
    EXPECT_NE(meter[0], "0.00$");
    EXPECT_EQ(ActiveTexts(dir / "fare_end.json", "Price"), meter);
    // The track's 120 credited twice over; the meter's fare is never paid.
    const std::string p = Profile(dir);
    EXPECT_NE(p.find("\"cash\": 240,"), std::string::npos) << p;
    EXPECT_NE(p.find("\"races\": 1,"), std::string::npos) << p;
}

TEST(TaxiFares, AFareFromAFreeCityStandPaysItsOwnAmountAndGivesTheWheelBack) {
    fs::path dir = Scratch();
    Result r = PlayInTheTaxi(dir, "FreeRide", "taxi_stand.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::vector<std::string> meter = ActiveTexts(dir / "fare_end.json", "TaxiMeter");
    ASSERT_EQ(meter.size(), 1u);
    EXPECT_NE(meter[0], "0.00$");
    // The stand's fare, as cash only; no mission is booked.
    const std::string p = Profile(dir);
    EXPECT_NE(p.find("\"cash\": 140,"), std::string::npos) << p;
    EXPECT_NE(p.find("\"races\": 0,"), std::string::npos) << p;
}
