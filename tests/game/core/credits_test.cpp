// Credits and experience: crediting as the game does it, debits, saves, and the balance labels.
#include <gtest/gtest.h>

#include "engine/ui/TextLabel.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/profile/ProfileStore.h"

using namespace game;
using gametest::GameWorld;

namespace {

// Two balance holders: the first names only a cash label and leaves its drag points label out, the
// second names both. That gives the label test its missing case. Label paths start at a root
// object, as in Both/Drag.
const char* kMenu = R"({ "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage" } ] },
    { "name": "Points", "components": [ { "type": "PointsManager" } ] },
    { "name": "Garage", "components": [ { "type": "GarageController" } ] },
    { "name": "Balance", "components": [ { "type": "CreditHolderController", "credit": "Balance/Cash" } ],
      "children": [ { "name": "Cash", "components": [ { "type": "TextLabel" } ] } ] },
    { "name": "Both", "components": [ { "type": "CreditHolderController", "credit": "Both/Cash", "dragPoints": "Both/Drag" } ],
      "children": [ { "name": "Cash", "components": [ { "type": "TextLabel" } ] },
                    { "name": "Drag", "components": [ { "type": "TextLabel" } ] } ] } ] })";

// The tests run in the menu scene, which stands first in the build list and so is the one Start
// loads. The level is an empty scene, there only to complete that list.
struct CreditsTest : ::testing::Test {
    GameWorld g{"credits", kMenu, R"({"objects": []})"};
    PointsManager* points = nullptr;
    // Looked up afresh on each call, so a test sees the profile the manager holds now, even after
    // a failed step has put an earlier one back.
    PlayerData& Profile() { return *GameManager::instance->playerData; }
    // Reads the saved profile back from disk, apart from the one in memory. If nothing loads, the
    // test is marked failed but carries on with a default profile.
    PlayerData FromFile() {
        auto loaded = LoadPlayer(g.world.GetPlatform(), g.world.GetLog());
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(PlayerData{});
    }
    // The boost reads 0 until a frame has run and 1 afterwards, so one frame passes before a test
    // body credits anything.
    void SetUp() override {
        ASSERT_EQ(g.Start(), "");
        points = PointsManager::instance.Get();
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->GetBoostCreditPower(), 0);  // before its first frame
        g.Frames(1);
    }
};

}  // namespace

TEST_F(CreditsTest, RewardsAreCreditedTwiceOverAndThriceWhenDoubled) {
    EXPECT_EQ(points->GetBoostCreditPower(), 1);
    struct Case {
        double cash, drag;
        int xp;
        bool doubled;
        int wantCash, wantDrag, wantXp;
    };
    // The fraction goes before the multiplying: 50.9 becomes 50, then 100, or 150 when doubled.
    // Multiplying first would give 101 and 152. Likewise -7.9 becomes -7, then -14.
    const Case cases[] = {
        {50.9, 10.5, 0, false, 100, 20, 0},
        {50.9, 10.5, 0, true, 150, 30, 0},
        {0, 0, 200, false, 0, 0, 200},
        {0, 0, 200, true, 0, 0, 200},    // experience is credited once either way
        {-7.9, 0, 0, false, -14, 0, 0},  // the fraction is dropped toward zero
    };
    for (const Case& c : cases) {
        Profile().cash = Profile().dragPoints = Profile().experience = 0;
        // With the old file gone, the check below proves that this very call wrote one.
        std::filesystem::remove(g.ProfileFile());
        points->IncrementCredits(c.cash, c.drag, c.xp, c.doubled);
        EXPECT_EQ(Profile().cash, c.wantCash) << c.cash;
        EXPECT_EQ(Profile().dragPoints, c.wantDrag) << c.drag;
        EXPECT_EQ(Profile().experience, c.wantXp) << c.xp;
        ASSERT_TRUE(std::filesystem::exists(g.ProfileFile()));  // written even for a zero reward
        EXPECT_EQ(FromFile().cash, c.wantCash);
        // Both managers must point at one profile, or credits would go to a copy the rest of the
        // game does not see.
        EXPECT_EQ(points->playerData, GameManager::instance->playerData);
    }
}

TEST_F(CreditsTest, ExperienceRaisesTheLevelInTheSameSaveAndNeverLowersIt) {
    struct Case {
        int levelBefore, xpBefore, xp;
        int wantLevel;
    };
    // These cases put a level at each 1500 experience: 1000 + 500 gives level 1, and 4500 gives
    // level 3. In the last, 500 alone would mean level 0, yet the 5 stays.
    const Case cases[] = {
        {0, 0, 1499, 0},                     // one short of the first level
        {0, 1000, 500, 1}, {0, 0, 4500, 3},  // several levels at once
        {1, 1500, 0, 1},                     // a cash-only reward keeps the level
        {5, 0, 500, 5},                      // never lowered
    };
    for (const Case& c : cases) {
        Profile().level = c.levelBefore;
        Profile().experience = c.xpBefore;
        points->IncrementCredits(10, 1, c.xp, false);
        EXPECT_EQ(Profile().level, c.wantLevel) << c.xpBefore << " + " << c.xp;
        EXPECT_EQ(FromFile().level, c.wantLevel);  // written by the credit's own save
    }
    // The amounts a screen announces are the ones credited.
    for (bool doubled : {false, true}) {
        // Balances carry over from the cases above, so the gains are compared, not the totals.
        // 120.7 counts as 120, giving 240 or 360, while the 500 experience stays as it is.
        const int cash = Profile().cash, drag = Profile().dragPoints, xp = Profile().experience;
        const CreditedReward r = CreditedFor(120.7, 12, 500, doubled);
        points->IncrementCredits(120.7, 12, 500, doubled);
        EXPECT_EQ(Profile().cash - cash, r.cash);
        EXPECT_EQ(Profile().dragPoints - drag, r.dragPoints);
        EXPECT_EQ(Profile().experience - xp, r.experience);
        EXPECT_EQ(CreditedText(r), doubled ? "360$ + 36Dp + 500Xp" : "240$ + 24Dp + 500Xp");
    }
}

TEST_F(CreditsTest, DebitsMayGoBelowZeroAndAlwaysSave) {
    Profile().cash = 200;
    Profile().dragPoints = 50;
    points->DecrementCredits(300, Currency::Cash);
    EXPECT_EQ(Profile().cash, -100);
    points->DecrementCredits(20, Currency::DragPoints);
    EXPECT_EQ(Profile().dragPoints, 30);
    // Removed so that the profile read below can only come from the debit with the unknown
    // currency.
    std::filesystem::remove(g.ProfileFile());
    points->DecrementCredits(5, static_cast<Currency>(7));  // nothing to debit, still saved
    EXPECT_EQ(Profile().cash, -100);
    EXPECT_EQ(Profile().dragPoints, 30);
    EXPECT_EQ(FromFile().dragPoints, 30);
}

TEST_F(CreditsTest, HugeAmountsWrapLikeThe32BitBalancesTheyAre) {
    Profile().cash = 2147483600;
    points->IncrementCredits(100, 0, 0, false);
    // The sum is 2147483800, past the largest 32-bit value, and wraps to -2147483496. It is added
    // unsigned because signed overflow is undefined in C++.
    EXPECT_EQ(Profile().cash, static_cast<int32_t>(2147483600u + 200u));
    // Unlike the balance, a single reward is held at the largest int and does not wrap, and a NaN
    // counts as nothing.
    EXPECT_EQ(RewardToInt(1e300), 2147483647);
    EXPECT_EQ(RewardToInt(std::nan("")), 0);
}

TEST_F(CreditsTest, LabelsShowBalancesAndAMissingLabelIsSkipped) {
    Profile().cash = 1500;
    Profile().dragPoints = 42;
    // The labels already had a frame in SetUp, so this one shows that they follow later changes
    // too.
    g.Frames(1);
    EXPECT_EQ(g.world.Find("Balance/Cash")->GetComponent<engine::TextLabel>()->text, "1500 $");
    EXPECT_EQ(g.world.Find("Both/Cash")->GetComponent<engine::TextLabel>()->text, "1500 $");
    EXPECT_EQ(g.world.Find("Both/Drag")->GetComponent<engine::TextLabel>()->text, "42 Dp");
}

TEST_F(CreditsTest, AFailingSaveStopsTheStepAndReachesTheLog) {
    std::filesystem::permissions(
        g.profileDir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root ignores permission bits, so only trying to create a file tells whether the folder is
    // really closed to writing.
    bool rootCanWrite = [&] {
        std::ofstream probe(g.profileDir / "probe");
        return static_cast<bool>(probe);
    }();
    if (rootCanWrite) {
        std::filesystem::remove(g.profileDir / "probe");
        std::filesystem::permissions(g.profileDir, std::filesystem::perms::owner_all);
        // Running as root: point the data folder at a path that cannot be a folder instead.
        std::ofstream(g.profileDir / "file") << "x";
        // No file can be created below a regular file, whoever runs the test, so the save fails
        // here as well.
        g.world.GetPlatform().SetDataFolder(g.profileDir / "file");
    }
    // Credits from inside a frame, so the failure ends this object's step and is logged under its
    // name, without ending the test.
    struct Rewarder : engine::Behaviour {
        bool after = false;
        void PerFrame() override {
            PointsManager::instance->IncrementCredits(10, 0, 0, false);
            after = true;  // not reached when the save fails
        }
    };
    auto& r = g.world.CreateObject("Rewarder").AddComponent<Rewarder>();
    // Two frames, so that a credit left behind by either failed save would show: each would add
    // 20.
    g.Frames(2);
    EXPECT_FALSE(r.after);
    EXPECT_EQ(Profile().cash, 0);  // each failed step went back to the profile before it
    EXPECT_TRUE(g.world.GetLog().Contains("Rewarder"));
    EXPECT_TRUE(g.world.GetLog().Contains("the profile could not be written"));
    // Write permission is given back so that FreshDir can empty the folder on the next run.
    std::filesystem::permissions(g.profileDir, std::filesystem::perms::owner_all);
}

TEST_F(CreditsTest, ASecondCreditsManagerRemovesItself) {
    auto& extra = g.world.CreateObject("Points2");
    extra.AddComponent<PointsManager>();
    // No frame has run since the component was added: the second manager's object is gone at once,
    // and the instance still points to the first.
    EXPECT_FALSE(extra.IsAlive());
    EXPECT_EQ(PointsManager::instance.Get(), points);
    EXPECT_TRUE(points->Object().KeptAcrossLoads());
}
