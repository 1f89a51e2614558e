// The car screen and the start of a drive through the drivingschool program: no way on for a
// vehicle the player cannot drive yet, and a drive asked for twice that loads the level once and
// leaves no loading bar over it. The scripts are fixture files, played one after the other.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Description.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Write;

std::string Fixture(const std::string& name) {
    std::ifstream in(e2e::SourcePath("tests/e2e/fixtures/" + name));
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << name;
    return s.str();
}

struct MenuRun {
    fs::path dir = e2e::Scratch();

    void PrepareProfile(const std::string& json) {
        Result r = RunProgram("profile write " + (dir / "profile" / "RT4418pd.txt").string() + " " +
                              Write(dir / "profile.json", json).string());
        ASSERT_EQ(r.code, 0) << r.output;
    }
    // The game's data with a level that counts its builds.
    std::string CountingGameData() {
        fs::path data = dir / "data";
        fs::copy(e2e::SourcePath("data"), data, fs::copy_options::recursive);
        fs::copy_file(e2e::SourcePath("tests/e2e/fixtures/level_counted.json"),
                      data / "scenes" / "level_counted.json");
        Write(data / "scenes" / "build.json",
              R"({ "scenes": ["scenes/menu.json", "scenes/level_counted.json"] })");
        return " --game-data " + data.string();
    }
    Result Play(const std::vector<std::string>& scripts, const std::string& extra = "") {
        std::string script;
        for (const std::string& s : scripts) script += Fixture(s);
        return RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() + extra +
                          " --script " + Write(dir / "script.txt", script).string());
    }
};

// The scene as --dump-scene prints it after the run.
engine::Json DumpedScene(const std::string& output) {
    size_t start = output.find("{\n  \"templates\"");
    if (start == std::string::npos) return {};
    std::istringstream in(output.substr(start));
    engine::Json scene;
    in >> scene;
    return scene;
}

}  // namespace

TEST(CarScreen, OffersNoWayOnForAVehicleNotOwnedOrStillCoolingDown) {
    MenuRun run;
    // Vehicle 2's cooldown ends two hours from now, in local time as the game writes it.
    const int64_t until = engine::Clock().NowLocal().AddSeconds(2 * 3600).ticks;
    run.PrepareProfile(R"({"races": 2, "experience": 500, "lastRaceId": 1,
        "OwnedCars": [{"Id": 1, "FuelAmount": 100}, {"Id": 2, "FuelAmount": 100}],
        "cooldownCars": [{"CarId": 2, "date": {"ticks": )" +
                       std::to_string(until) + R"(, "kind": "Local"}}]})");
    Result r = run.Play({"to_the_car_screen.txt", "car_screen_way_on.txt"});
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(CarScreen, ADriveAskedForTwiceLoadsTheLevelOnceAndLeavesNoBar) {
    for (const char* twice : {"two_weather_buttons.txt", "drive_twice.txt"}) {
        SCOPED_TRACE(twice);
        MenuRun run;
        run.PrepareProfile(R"({"races": 2, "OwnedCars": [{"Id": 1, "FuelAmount": 100}]})");
        Result r = run.Play({"to_the_car_screen.txt", twice, "level_loaded_once.txt"},
                            run.CountingGameData() + " --dump-scene");
        ASSERT_EQ(r.code, 0) << r.output;
        engine::Json scene = DumpedScene(r.output);
        ASSERT_TRUE(scene.contains("objects")) << r.output;
        int bars = 0, levels = 0;
        for (const engine::Json& root : scene["objects"]) {
            bars += root.value("name", "") == "LoadingBar";
            levels += root.value("name", "") == "LevelBuilt";
        }
        EXPECT_EQ(bars, 0);
        EXPECT_EQ(levels, 1);
    }
}
