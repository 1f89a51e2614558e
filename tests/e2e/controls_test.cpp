// The game played without a mouse: the menu keys and the controller through every screen to a
// lesson's finish panel and back, and a key rebound on the controls screen driving the car.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

using e2e::Result;
using e2e::RunProgram;

// The scripts steer and check the program from inside, so a step that fails shows up as a non-zero
// exit code. The profile is then read back by a second run of the program, which sees only what
// the first one saved to disk.
TEST(Controls, TheFirstLessonFromTheTitleAndBackWithKeysOrAControllerOnly) {
    for (const char* script : {"keys_first_mission.txt", "pad_first_mission.txt"}) {
        SCOPED_TRACE(script);
        auto dir = e2e::Scratch();
        Result r =
            RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                       " --script " + e2e::SourcePath(std::string("tests/e2e/fixtures/") + script));
        ASSERT_EQ(r.code, 0) << r.output;
        Result shown = RunProgram("profile show " + (dir / "profile" / "RT4418pd.txt").string());
        // The trailing comma is part of the match: it keeps a count of 10 or 12 from passing as 1.
        EXPECT_NE(shown.output.find("\"races\": 1,"), std::string::npos) << shown.output;
    }
}

// Both halves of the claim, new key and old key, are checked by the fixture's own steps; the test
// sees them only through the exit code.
TEST(Controls, ARekeyedThrottleDrivesAndTheOldKeyDoesNot) {
    auto dir = e2e::Scratch();
    Result r = RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                          " --script " + e2e::SourcePath("tests/e2e/fixtures/rebind_throttle.txt"));
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(Controls, KeyAndPadStepsRefuseNamesThatAreNoKeyOrButton) {
    auto dir = e2e::Scratch();
    struct Case {
        const char* step;
        const char* says;
    };
    // The first three steps fail on the name or the form of the step, the last on its value:
    // `leftx` takes a number, but 2 lies outside -1 to 1.
    for (Case c :
         {Case{"key Flibble", "usage: key NAME"}, Case{"key W sideways", "usage: key NAME"},
          Case{"pad zz", "usage: pad NAME"}, Case{"pad leftx 2", "VALUE from -1 to 1"}}) {
        e2e::Write(dir / "s.txt", std::string("frames 1\n") + c.step + "\n");
        Result r = RunProgram("--headless --data-dir " + (dir / "profile").string() + " --script " +
                              (dir / "s.txt").string());
        // A step refused while the script runs ends with 1, the code of a failed expectation, not
        // with the 2 of a script that cannot be read.
        EXPECT_EQ(r.code, 1) << c.step << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.step << "\n" << r.output;
    }
}
