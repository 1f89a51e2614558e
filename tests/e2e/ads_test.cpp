// The doubled reward through the game's own house advert: watched to the end, the finish is
// booked once and pays three times the card's reward.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

TEST(Adverts, DoubledRewardAfterTheHouseAdvertPaysThreeTimesTheCard) {
    e2e::fs::path dir = e2e::Scratch();
    std::string profile = (dir / "profile").string();
    e2e::Result r = e2e::RunProgram("--headless --seed 1 --data-dir " + profile + " --script " +
                                    e2e::SourcePath("tests/e2e/fixtures/level_doubled_reward.txt"));
    ASSERT_EQ(r.code, 0) << r.output;
    e2e::Result shown = e2e::RunProgram("profile show " + profile + "/RT4418pd.txt");
    ASSERT_EQ(shown.code, 0) << shown.output;
    // Track 1 pays 120 cash and 12 drag points.
    for (const char* want : {"\"races\": 1,", "\"cash\": 360,", "\"dragPoints\": 36,"})
        EXPECT_NE(shown.output.find(want), std::string::npos) << want << "\n" << shown.output;
}
