// F12 screenshots are numbered after the highest one in the folder, so a new run never writes
// over the last run's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/platform/WindowedApp.h"

namespace fs = std::filesystem;

// Each case writes its files into an emptied folder and compares the whole returned path, so both
// the number and the folder are checked.
TEST(ScreenshotNumber, FollowsTheHighestNumberInTheFolder) {
    struct Case {
        std::vector<std::string> there;
        const char* next;
    };
    // The third case expects 13: only 12 and 2 count, while a name without digits, another prefix
    // or extension, and a number too big for 32 bits are all passed over.
    const Case cases[] = {
        {{}, "screenshot-1.png"},
        {{"screenshot-1.png", "screenshot-3.png"}, "screenshot-4.png"},
        {{"screenshot-12.png", "screenshot-x.png", "screenshot-.png", "shot-40.png",
          "screenshot-40.jpg", "screenshot-9999999999.png", "screenshot-2.png"},
         "screenshot-13.png"},
    };
    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "screenshot_number";
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const std::string& name : c.there) std::ofstream(dir / name) << "x";
        EXPECT_EQ(app::NextScreenshotPath(dir), dir / c.next) << c.there.size();
    }
    // A folder that does not exist counts as empty, so numbering starts at 1.
    EXPECT_EQ(app::NextScreenshotPath(dir / "not_made_yet"),
              dir / "not_made_yet" / "screenshot-1.png");
}
