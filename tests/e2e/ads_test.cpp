// The doubled reward through the game's own house advert: watched to the end, the finish is
// booked once and pays three times the card's reward, however often its button was pressed.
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

namespace {
// House advert panels in a dump of the scene.
size_t HouseAdverts(const e2e::fs::path& dump) {
    const std::string key = "\"name\": \"HouseAdvert\"";
    std::string text = e2e::ReadText(dump);
    size_t n = 0;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(Adverts, PressesWhileTheAdvertShowsOpenNoSecondOne) {
    e2e::fs::path dir = e2e::Scratch();
    std::string presses;
    for (int i = 0; i < 30; ++i) presses += "press CasyCanvas/FinishModal/Box/X2Button\nframes 1\n";
    std::string script =
        e2e::ReadText(e2e::SourcePath("tests/e2e/fixtures/level_doubled_reward_presses.txt"));
    script = e2e::Replaced(e2e::Replaced(script, "@PRESSES@", presses), "@DIR@", dir.string());
    e2e::Write(dir / "script.txt", script);
    e2e::Result r = e2e::RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                                    " --script " + (dir / "script.txt").string());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(HouseAdverts(dir / "showing.json"), 1u);
    EXPECT_EQ(HouseAdverts(dir / "after.json"), 0u);
    e2e::Result shown =
        e2e::RunProgram("profile show " + (dir / "profile").string() + "/RT4418pd.txt");
    for (const char* want : {"\"races\": 1,", "\"cash\": 360,"})
        EXPECT_NE(shown.output.find(want), std::string::npos) << want << "\n" << shown.output;
}
