// The player's window choices: a new size from the settings is the window's at once, and the
// full-screen key is remembered as the player's choice.
#include <gtest/gtest.h>

#include "app/WindowTest.h"
#include "engine/platform/PlayerSettings.h"

namespace {

class WindowSettings : public apptest::WindowTest {};

TEST_F(WindowSettings, ASizeChosenInTheSettingsIsAppliedAndFullScreenIsRemembered) {
    auto& settings = world.Service<engine::PlayerSettings>();
    app::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    ASSERT_TRUE(Open(options)) << skipReason;
    for (int i = 0; i < 3; ++i) window.RunFrame();
    EXPECT_EQ(window.ScreenSize(), engine::Vec2(1280, 720));

    engine::PlayerSettingsValues v = settings.Values();
    v.windowWidth = 800;
    v.windowHeight = 600;
    settings.Set(v);
    for (int i = 0; i < 5; ++i) window.RunFrame();
    EXPECT_EQ(window.ScreenSize(), engine::Vec2(800, 600));

    const uint64_t before = settings.Revision();
    window.ToggleFullScreen();
    EXPECT_TRUE(settings.Values().fullscreen);
    EXPECT_GT(settings.Revision(), before);
    window.ToggleFullScreen();
    EXPECT_FALSE(settings.Values().fullscreen);
    window.Close();
}

}  // namespace
