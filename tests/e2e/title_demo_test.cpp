// The title screen's demo through the program: it waits for a minute without input, drives a
// mission track on its own, and gives the title screen back at a key or once it has parked,
// with the profile file untouched.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::Play;
using e2e::Result;
using e2e::Scratch;

// Lets the title screen sit idle until the demo starts, ends the demo in several ways, and
// compares the profile file before and after. The scripts are put together from two sets of
// expectations, kOnTitle and kInDemo, with waits between them. ReturningPlayer has to prepare the
// directory before the file's text and time are recorded, and Play comes after both.
const char* kOnTitle =
    "expect field GameManager GameManager.gameState Intro\n"
    "expect active Menu/Screens/Intro true\n";
const char* kInDemo =
    "expect field LevelController LevelController.activeTrak Tracks/DrivingSchool1\n";

TEST(TitleDemo, StartsAfterAMinuteWithoutInputAndEndsOnInputLeavingTheProfileAsItWas) {
    struct Case {
        const char* what;
        std::string script;
    };
    const std::string title = kOnTitle, demo = kInDemo;
    // Checks both sides of the minute: still the title at 58 seconds, the demo's track at 58 + 4 =
    // 62.
    const std::string waitForDemo = "wait 58\n" + title + "wait 4\n" + demo;
    // In the last case 30 + 55 = 85 seconds have passed when the title is expected, but only 55
    // since the key. Another 8 make 63, and the demo must be running.
    for (const Case& c : {
             Case{"a key during the drive", "frames 1\n" + waitForDemo +
                                                "wait 3\nkey Brake down\nkey Brake up\nwait 3\n" +
                                                title},
             Case{"a button press during the drive",
                  "frames 1\n" + waitForDemo + "press CasyCanvas/PauseButton\nwait 3\n" + title},
             Case{"parked in the bay, the finish panel is not left by the demo",
                  "frames 1\n" + waitForDemo +
                      "wait 8\nexpect active CasyCanvas/FinishModal true\n" + "wait 10\n" + title},
             Case{"a key on the title screen starts the minute again",
                  "frames 1\nwait 30\nkey Throttle down\nkey Throttle up\nwait 55\n" + title +
                      "wait 8\n" + demo},
         }) {
        SCOPED_TRACE(c.what);
        fs::path dir = Scratch();
        fs::path profile = dir / "profile" / "RT4418pd.txt";
        ASSERT_NO_FATAL_FAILURE(e2e::ReturningPlayer(dir));
        const std::string before = e2e::ReadText(profile);
        const auto written = fs::last_write_time(profile);
        Result r = Play(dir, c.script);
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(e2e::ReadText(profile), before);
        // Saving identical text again would pass the comparison above; the changed time gives it
        // away.
        EXPECT_EQ(fs::last_write_time(profile), written) << "the profile was written again";
    }
}

}  // namespace
