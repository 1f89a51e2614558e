#pragma once
// A test that opens the game's window on a private Xvfb display, one display a suite. It skips
// where the machine cannot start the display or open an OpenGL 3.3 window.
#include <gtest/gtest.h>

#include <string>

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
    void SetUp() override {
        if (!display_) GTEST_SKIP() << "no virtual display: " << why_;
        world.GetLog().SetEcho(false);
    }

    // Opens the window without sound; false, with `skipReason`, when it cannot.
    bool Open(app::WindowOptions options) {
        options.audio = false;
        std::string error;
        if (!window.Open(world, options, &error)) {
            skipReason = error;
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
