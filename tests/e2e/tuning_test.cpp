// Tuning and daily rewards through the drivingschool program with the game's own scenes: parts
// bought on the tuning screen reach the car driven in scene 1 and are still fitted after a new
// start; the daily boxes open one a day with the runner's clock; a link pays once.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Write;
using Json = nlohmann::json;

std::string Fixture(const std::string& name) {
    std::ifstream in(e2e::SourcePath("tests/e2e/fixtures/" + name));
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << name;
    return s.str();
}

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return Json();
    return Json::parse(in, nullptr, false);
}

const Json* Component(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Every active object with a vehicle controller in a dump.
void ActiveVehicles(const Json& o, bool active, std::vector<const Json*>& out) {
    const bool here = active && o.value("active", true);
    if (here && Component(o, "VehicleController")) out.push_back(&o);
    if (o.contains("children"))
        for (const Json& c : o["children"]) ActiveVehicles(c, here, out);
}

struct GameRun {
    fs::path dir = e2e::Scratch();

    void PrepareProfile(const std::string& json) {
        Result r = RunProgram("profile write " + (dir / "profile" / "RT4418pd.txt").string() + " " +
                              Write(dir / "profile.json", json).string());
        ASSERT_EQ(r.code, 0) << r.output;
    }
    // The scripts one after the other, after `first` (steps for the very first frames).
    Result Play(const std::vector<std::string>& scripts, const std::string& first = "") {
        std::string script = first;
        for (const std::string& s : scripts) script += Fixture(s);
        for (size_t at; (at = script.find("$DIR")) != std::string::npos;)
            script.replace(at, 4, dir.string());
        return RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                          " --script " + Write(dir / "script.txt", script).string());
    }
};

// The values of one part on the shipped tuning screen.
const Json& Part(const Json& garage, int id) {
    for (const Json& o : garage["objects"])
        if (o.value("name", "") == "TuningParts")
            for (const Json& p : o["children"])
                if ((*Component(p, "TuningOptionController"))["id"] == id)
                    return *Component(p, "TuningOptionController");
    static const Json none;
    ADD_FAILURE() << "no part " << id;
    return none;
}

}  // namespace

TEST(Tuning, BoughtPartsDriveInTheLevelAndStayFittedAfterARestart) {
    GameRun run;
    run.PrepareProfile(R"({"races": 2, "experience": 500, "lastRaceId": 1, "cash": 5000,
        "dragPoints": 500, "daysPlayed": 1, "OwnedCars": [{"Id": 1, "FuelAmount": 100}]})");
    Result r = run.Play({"to_the_car_screen.txt", "tune_and_drive.txt"});
    ASSERT_EQ(r.code, 0) << r.output;

    const Json vehicles = ReadJson(e2e::SourcePath("data/scenes/vehicles.json"));
    const Json garage = ReadJson(e2e::SourcePath("data/scenes/menu_garage.json"));
    const Json* hatch = nullptr;
    for (const Json& t : vehicles["templates"])
        if ((*Component(t, "CarDetailController"))["Id"] == 1) hatch = &t;
    ASSERT_NE(hatch, nullptr);
    const Json& turbo = Part(garage, 6);
    const Json& lowered = Part(garage, 14);
    const double torque = double((*Component(*hatch, "VehicleController"))["engineTorque"]) +
                          double(turbo["powerGain"]);
    const double mass = double((*Component(*hatch, "RigidBody"))["mass"]) +
                        double(turbo["weightGain"]) - double(lowered["weightReduction"]);
    ASSERT_NE(double(turbo["powerGain"]), 0.0);

    const Json level = ReadJson(run.dir / "level.json");
    ASSERT_TRUE(level.is_object()) << "no dump of the level";
    std::vector<const Json*> driven;
    for (const Json& o : level["objects"]) ActiveVehicles(o, true, driven);
    ASSERT_EQ(driven.size(), 1u);
    const Json& car = *driven[0];
    EXPECT_FLOAT_EQ(float((*Component(car, "VehicleController"))["engineTorque"]), float(torque));
    EXPECT_FLOAT_EQ(float((*Component(car, "RigidBody"))["mass"]), float(mass));
    EXPECT_EQ((*Component(car, "VehicleController"))["useTurbo"], true);
    // The car still knows its parts: the data it carries with it.
    const Json& fitted = (*Component(car, "TuningOptionCarManagerController"))["fittedParts"];
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_EQ(fitted[0]["id"], 6);
    EXPECT_EQ(fitted[1]["id"], 14);

    r = run.Play({"to_the_car_screen.txt", "tuned_after_restart.txt"});
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(DailyReward, BoxesOpenOneADayAndALinkPaysOnce) {
    GameRun run;
    // Counted today: the game's own clock, in local time as the game writes it.
    run.PrepareProfile(R"({"races": 1, "experience": 100, "lastRaceId": 1, "cash": 300,
        "daysPlayed": 1, "dayUntilCollected": 0, "OwnedCars": [{"Id": 1, "FuelAmount": 100}]})");
    Result r = run.Play({"to_the_car_screen.txt", "daily_first_day.txt"});
    ASSERT_EQ(r.code, 0) << r.output;
    r = run.Play({"to_the_car_screen.txt", "daily_same_day.txt"});
    ASSERT_EQ(r.code, 0) << r.output;
    r = run.Play({"to_the_car_screen.txt", "daily_next_day.txt"}, "clock advance 86400\n");
    EXPECT_EQ(r.code, 0) << r.output;
}
