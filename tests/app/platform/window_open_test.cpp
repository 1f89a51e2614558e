// Opening the window on a display: a missing UI font is a failure the player can act on, not a
// missing display; the window's icon comes from the game's data, and a bad icon file costs only
// the icon.
#include <gtest/gtest.h>

#include <fstream>

#include "app/WindowTest.h"

namespace {

class WindowOpen : public apptest::WindowTest {};

TEST_F(WindowOpen, AMissingFontFailsAndNamesThePackageToInstall) {
    app::WindowOptions options;
    options.audio = false;
    options.hidden = true;
    options.fontPath = std::string(DS_BINARY_DIR) + "/no_such_font.ttf";
    std::string error;
    EXPECT_FALSE(window.Open(world, options, &error));
    EXPECT_FALSE(window.NoDisplay());
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

TEST_F(WindowOpen, TakesItsIconFromTheGameDataAndOpensWithoutOne) {
    std::string bad = std::string(DS_BINARY_DIR) + "/not_an_icon.png";
    std::ofstream(bad) << "not a picture";
    struct Case {
        std::string icon;
        bool logged;  // "No window icon"
    };
    const Case cases[] = {
        {std::string(DS_SOURCE_DIR) + "/data/icons/drivingschool_128.png", false},
        {bad, true},
        {"", false},
    };
    for (const Case& c : cases) {
        world.GetLog().Clear();
        app::WindowOptions options;
        options.hidden = true;
        options.iconPath = c.icon;
        ASSERT_TRUE(Open(options)) << skipReason;
        EXPECT_EQ(world.GetLog().Contains("No window icon"), c.logged) << c.icon;
        window.Close();
    }
}

}  // namespace
