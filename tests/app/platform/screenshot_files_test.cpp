// Screenshots are named by the time they were taken and never take a name already in the
// folder, so shots from earlier runs, or two in one second, all stay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/platform/ScreenshotFiles.h"

namespace fs = std::filesystem;

namespace {

// 2027-01-04 23:40:12 local time, in the clock's ticks.
engine::DateTime At(int64_t secondsAfter = 0) {
    const int64_t unix = 1799106012 + secondsAfter;
    return {engine::DateTime::kUnixEpochTicks + unix * engine::DateTime::kTicksPerSecond + 123,
            engine::DateKind::Local};
}

}  // namespace

TEST(ScreenshotFiles, NamedByTheSecondWithASuffixForEachFurtherShot) {
    struct Case {
        std::vector<std::string> there;
        int64_t later;
        const char* name;
    };
    const Case cases[] = {
        {{}, 0, "drivingschool-2027-01-04_23-40-12.png"},
        {{"drivingschool-2027-01-04_23-40-12.png"}, 0, "drivingschool-2027-01-04_23-40-12-2.png"},
        {{"drivingschool-2027-01-04_23-40-12.png", "drivingschool-2027-01-04_23-40-12-2.png"},
         0,
         "drivingschool-2027-01-04_23-40-12-3.png"},
        {{"drivingschool-2027-01-04_23-40-12.png"}, 1, "drivingschool-2027-01-04_23-40-13.png"},
        // Past midnight at the turn of the year.
        {{}, 20 * 60 + 48 + 86400 * 361, "drivingschool-2028-01-01_00-01-00.png"},
    };
    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "screenshot_files";
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const std::string& name : c.there) std::ofstream(dir / name) << "x";
        EXPECT_EQ(app::ScreenshotPath(dir, At(c.later)), dir / c.name) << c.name;
    }
}

TEST(ScreenshotFiles, ThePicturesFolderWhenItIsNamed) {
    struct Case {
        const char* pictures;  // nullptr: not set
        const char* folder;
    };
    const Case cases[] = {
        {nullptr, "/data"},
        {"", "/data"},
        {"relative/pictures", "/data"},
        {"/home/p/Pictures", "/home/p/Pictures/drivingschool"},
    };
    for (const Case& c : cases) {
        if (c.pictures)
            setenv("XDG_PICTURES_DIR", c.pictures, 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        EXPECT_EQ(app::ScreenshotFolder("/data"), fs::path(c.folder))
            << (c.pictures ? c.pictures : "unset");
    }
    unsetenv("XDG_PICTURES_DIR");
}
