// Where the shared vehicle settings come from, and a vehicle that drives on when they are bad.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "vehiclekit/VehicleFixture.h"

using namespace engine;
using namespace vehiclekit;
namespace fs = std::filesystem;

namespace {

// Gives each test a private data folder and a world that reads from it, with the world's log
// captured in memory. A test writes the settings file first and only then asks for the settings or
// drives, because the file has to be in place when it is read. The bad-file test uses the
// fixture's folder but builds a new rig for each case.
struct VehicleSettingsTest : VehicleFixture {
    fs::path folder;
    std::vector<std::string> log;

    VehicleSettingsTest() {
        // One folder per test: ctest runs the tests side by side.
        folder = fs::temp_directory_path() /
                 (std::string("ds_vehicle_settings_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        world.GetLog().AddSink([this](const std::string& line) { log.push_back(line); });
        world.Service<SceneManager>().UseDataFolder(folder);
    }
    ~VehicleSettingsTest() override { fs::remove_all(folder); }
    void Write(const std::string& text) { std::ofstream(folder / "vehicle_settings.json") << text; }
    size_t SettingsLines() const {
        size_t n = 0;
        // The comparison adds 0 or 1, so a line that names the file twice still counts once.
        for (const std::string& line : log) n += line.find("vehicle_settings") != std::string::npos;
        return n;
    }
};

TEST_F(VehicleSettingsTest, AreReadFromTheGameDataFolder) {
    // Speed unit and gearbox both differ from the defaults, KMH and automatic, so falling back to
    // them would fail the checks below.
    Write(R"({"speedUnit": "MPH", "automaticGear": false, "exhaustFlameClips": ["own"]})");
    const VehicleSettings& s = VehicleSettings::Of(world);
    EXPECT_EQ(VehicleSettings::PathFor(world), (folder / "vehicle_settings.json").string());
    EXPECT_EQ(s.speedUnit, SpeedUnit::MPH);
    EXPECT_FALSE(s.automaticGear);
    EXPECT_EQ(s.exhaustFlameClips, std::vector<std::string>{"own"});
    EXPECT_EQ(SettingsLines(), 0u);
}

TEST_F(VehicleSettingsTest, ABadFileIsReportedOnceAndTheDefaultsDrive) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file; "/": a folder in its place
    } cases[] = {
        {"not JSON", "{\"speedUnit\": "},
        {"a wrong value", R"({"speedUnit": "MPH", "automaticGear": "yes"})"},
        {"not an object", "[1, 2, 3]"},
        {"deep nesting", nullptr},
        {"missing", nullptr},
        {"a folder", "/"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, file or folder, so that "missing" really finds
        // nothing.
        fs::remove_all(folder / "vehicle_settings.json");
        if (c.text && std::string(c.text) == "/")
            fs::create_directory(folder / "vehicle_settings.json");
        else if (c.text)
            Write(c.text);
        else if (std::string(c.name) == "deep nesting")
            Write(R"({"exhaustFlameClips": )" + std::string(20000, '[') + std::string(20000, ']') +
                  "}");
        // A new world per case, so settings and log lines can't carry over from the case before.
        VehicleRig rig;
        std::vector<std::string> lines;
        // Attached before the folder is set and the car is built, so no earlier message is missed.
        rig.world.GetLog().AddSink([&](const std::string& line) { lines.push_back(line); });
        rig.world.Service<SceneManager>().UseDataFolder(folder);
        rig.Sedan();
        rig.Drive(VehicleRig::Throttle(1), 3);
        // Counts every log line, not just those about settings, so a repeated report or any
        // unrelated message fails too.
        EXPECT_EQ(lines.size(), 1u) << c.name;
        if (!lines.empty()) {
            EXPECT_NE(lines[0].find("vehicle_settings.json"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("default"), std::string::npos) << lines[0];
        }
        const VehicleSettings& s = VehicleSettings::Of(rig.world);
        EXPECT_EQ(s.speedUnit, SpeedUnit::KMH) << c.name;
        EXPECT_TRUE(s.automaticGear) << c.name;
        EXPECT_GT(rig.car->speed, 30) << c.name << ": drives on the defaults";
        EXPECT_GT(rig.car->currentGear, 0) << c.name << ": the automatic gearbox shifts";
    }
}

}  // namespace
