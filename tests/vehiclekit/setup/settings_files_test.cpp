// The vehicle settings file: anything but a small regular JSON file is refused with a message,
// at once, and leaves the settings as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/World.h"
#include "vehiclekit/setup/VehicleSettings.h"

using namespace vehiclekit;

// Each refused file is put on disk, then loaded into settings that already hold a non-default
// value. Every case must return its own message and leave that value alone.
TEST(VehicleSettingsFile, RefusesWhatIsNotASmallRegularJsonFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(DS_BINARY_DIR) / "settings_files_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // Opening a pipe for reading blocks until a writer appears, and none ever does here, so a
    // loader that opened it before checking its type would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The brackets balance, so nesting depth is the only reason to refuse this file.
    std::ofstream(dir / "deep.json")
        << "{\"exhaustFlameClips\": " << std::string(70000, '[') << std::string(70000, ']') << "}";
    // Leading spaces are legal JSON, so only the size, 1048576 + 1 + 2 bytes, is wrong.
    std::ofstream(dir / "big.json") << std::string((1 << 20) + 1, ' ') << "{}";
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"pipe", "cannot open the vehicle settings: it is not a regular file"},
        {"folder", "cannot open the vehicle settings: it is a folder"},
        {"deep.json", "not valid JSON: values nested deeper than"},
        {"big.json", "cannot open the vehicle settings: it is larger than 1 MB"},
    };
    engine::World world;
    VehicleSettings& settings = VehicleSettings::Of(world);
    settings.speedUnit = SpeedUnit::MPH;
    for (const Case& c : cases) {
        std::string error = settings.Load((dir / c.file).string());
        EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
        EXPECT_EQ(settings.speedUnit, SpeedUnit::MPH) << c.file;
    }
}
