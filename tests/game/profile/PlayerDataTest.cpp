/*
 * Tests the member-wise copy from one profile into another by comparing JSON forms taken before
 * and after the call, so each member is shown to be either taken over or left alone.
 */
#include "game/profile/PlayerData.h"

#include <gtest/gtest.h>

#include <set>

#include "game/profile/ProfileTestSupport.h"

namespace {

using namespace profiletest;

// GameManager.SetPlayerData takes over these members of a profile it is handed, and no others.
TEST(PlayerData, TakeOverCopiesExactlyTheMembersSetPlayerDataLists) {
    const std::set<std::string> listed = {"isFirstTime",
                                          "cash",
                                          "races",
                                          "IdUnlockedCars",
                                          "OwnedCars",
                                          "OwnedLevels",
                                          "RewardedForID",
                                          "OwnedHouses",
                                          "loadedDailyRewards",
                                          "daysPlayed",
                                          "cooldownCars",
                                          "dayUntilCollected",
                                          "loadedUnlockVehicleAds"};
    PlayerData held = MonoSample();
    PlayerData given = TypicalProfile();
    // Must differ from the same member of the other profile, or the loop below stops the test.
    given.carBuyingCoolDown = Date(5, engine::DateKind::Utc);
    const auto before = game::ToJson(held);
    const auto other = game::ToJson(given);
    // A member with equal values on both sides could not show whether it was copied.
    for (const auto& [name, value] : before.items())
        ASSERT_NE(value, other[name]) << name << " is the same in both profiles";

    game::TakeOverMembers(held, given);
    const auto after = game::ToJson(held);
    // Pins the member count, so a member added to the JSON form fails here until its place, listed
    // or not, is decided.
    ASSERT_EQ(after.size(), 22u);
    for (const auto& [name, value] : after.items())
        EXPECT_EQ(value, listed.count(name) ? other[name] : before[name]) << name;
}

}  // namespace
