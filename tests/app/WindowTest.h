#pragma once
// A test that opens the game's window on a private Xvfb display, one display a suite. Where the
// machine cannot start the display or open an OpenGL 3.3 window it skips, saying why, unless
// DS_REQUIRE_DISPLAY is set (scripts/test sets it): then it fails, so a suite run on a machine
// without Xvfb or GL cannot pass having drawn nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/platform/VirtualDisplay.h"
#include "app/platform/WindowedApp.h"
#include "engine/scene/World.h"

namespace apptest {

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new app::VirtualDisplay();
        if (!display_->Start(why_)) {
            delete display_;
            display_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    static bool DisplayRequired() {
        const char* v = std::getenv("DS_REQUIRE_DISPLAY");
        return v && *v && std::string_view(v) != "0";
    }
    void SetUp() override {
        if (!display_) {
            if (DisplayRequired()) FAIL() << "no virtual display: " << why_;
            GTEST_SKIP() << "no virtual display: " << why_;
        }
        world.GetLog().SetEcho(false);
    }

    // Opens the window without sound; false, with `skipReason`, when it cannot (a failure of
    // the test where the display is required, which the caller's skip then leaves failed).
    bool Open(app::WindowOptions options) {
        options.audio = false;
        // One drawn frame, one game step: the tests count frames, not the machine's speed.
        if (options.frameTime == 0) options.frameTime = engine::Time::kHeadlessFrameTime;
        std::string error;
        if (!window.Open(world, options, &error)) {
            skipReason = error;
            if (DisplayRequired()) ADD_FAILURE() << "cannot open the window: " << error;
            return false;
        }
        return true;
    }
    // Shown, and every frame kept for the test to read.
    static app::WindowOptions Captured(app::WindowOptions options = {}) {
        options.hidden = false;
        options.captureEveryFrame = true;
        return options;
    }

    static inline app::VirtualDisplay* display_ = nullptr;
    static inline std::string why_;
    engine::World world;
    app::WindowedApp window;
    std::string skipReason;
};

}  // namespace apptest
