// A drive in the window, where the game steps by the measured time (the script sleeps, so some
// drawn frames run several steps), plays back headless to the very state it ended in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameRun.h"
#include "app/platform/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

std::pair<int, std::string> RunGame(const std::string& args) {
    return app_test::RunGame(app_test::kGame + " " + args + " 2>&1");
}

TEST(ReplayWindowTest, ADriveInTheWindowPlaysBackHeadlessToTheSameState) {
    app::VirtualDisplay display;
    std::string why;
    if (!display.Start(why)) {
        const char* required = std::getenv("DS_REQUIRE_DISPLAY");
        if (required && *required && std::string(required) != "0")
            FAIL() << "no virtual display: " << why;
        GTEST_SKIP() << "no virtual display: " << why;
    }
    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "replay_window";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = std::string(DS_SOURCE_DIR) + "/tests/e2e/fixtures/replay_drive.txt";
    auto [code, output] =
        RunGame("--data-dir " + (dir / "profile").string() + " --script " + script);
    ASSERT_EQ(code, 0) << output;
    ASSERT_EQ(output.find("no display"), std::string::npos) << output;
    const fs::path file = dir / "profile" / "replays" / "track-0-1-last.dsr";
    ASSERT_TRUE(fs::exists(file)) << output;

    auto [played, log] = RunGame("--headless --replay " + file.string());
    EXPECT_EQ(played, 0) << log;
    EXPECT_NE(log.find("final state hash"), std::string::npos) << log;
}

}  // namespace
