// The program drives on the test ground from a script.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

TEST(Driving, AutopilotParksOnTheTestGround) {
    e2e::Result r =
        e2e::RunProgram("--headless --data-dir " + (e2e::Scratch() / "profile").string() +
                        " --scene " + e2e::SourcePath("data/scenes/testground.json") +
                        " --script " + e2e::SourcePath("data/scripts/testground_drive.txt"));
    EXPECT_EQ(r.code, 0) << r.output;
    // A zero exit code is not enough here: the output must also hold the phrase about the bay, so
    // a run that ends without printing it fails.
    EXPECT_NE(r.output.find("parked in the bay"), std::string::npos) << r.output;
}
