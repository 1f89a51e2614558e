// The game manager's side of the profile: first start, damaged files, partial profiles and what
// a save takes over.
#include <gtest/gtest.h>

#include <fstream>

#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileStore.h"

using namespace game;
using gametest::GameWorld;

namespace {

// The manager's "gc" entry names the Garage object, so the two strings must stay the same. Both
// objects are needed: the manager holds the profile, and the garage's start fills in what a new
// profile lacks.
const char* kMenu = R"({ "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage" } ] },
    { "name": "Garage", "components": [ { "type": "GarageController" } ] } ] })";

// Hands back the manager's own profile object, not a copy, so a test sees later changes through
// the same pointer. The start is checked with EXPECT because ASSERT cannot be used in a function
// that returns a value; a failed start is reported but does not stop here.
std::shared_ptr<PlayerData> StartWith(GameWorld& g) {
    EXPECT_EQ(g.Start(), "");
    g.Frames(1);
    return GameManager::instance->playerData;
}

}  // namespace

TEST(ProfileFlow, FirstStartMakesAFirstTimeProfileThatTheGarageSetsUp) {
    GameWorld g{"first", kMenu, "{}"};
    auto p = StartWith(g);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isFirstTime);
    // A list can be absent as well as empty, so its presence is tested before its content is read.
    EXPECT_TRUE(p->IdUnlockedCars && p->IdUnlockedCars->empty());
    // The garage's start gives the new profile its starting vehicle and writes the first file.
    ASSERT_TRUE(p->OwnedCars);
    ASSERT_EQ(p->OwnedCars->size(), 1u);
    EXPECT_EQ((*p->OwnedCars)[0].Id, 1);
    EXPECT_TRUE(p->cooldownCars && p->cooldownCars->empty());
    ASSERT_TRUE(p->OwnedHouses);
    ASSERT_EQ(p->OwnedHouses->size(), 2u);
    EXPECT_EQ((*p->OwnedHouses)[0], (HomeHouses{1, 2, true}));
    EXPECT_EQ((*p->OwnedHouses)[1], (HomeHouses{1, 6, true}));
    EXPECT_TRUE(std::filesystem::exists(g.ProfileFile()));
}

TEST(ProfileFlow, ADamagedFileGivesAnEmptyProfileAndIsKeptAside) {
    GameWorld g{"damaged", kMenu, "{}"};
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the start reads it.
    std::ofstream(g.ProfileFile()) << "this is not a profile";
    auto p = StartWith(g);
    ASSERT_TRUE(p);
    // This flag tells the two cases apart: a missing file gives true, an unreadable one gives
    // false. The houses are filled in either way.
    EXPECT_FALSE(p->isFirstTime);
    EXPECT_EQ(p->OwnedHouses->size(), 2u);
    EXPECT_TRUE(g.world.GetLog().Contains("Has error maybe no file"));
    EXPECT_TRUE(std::filesystem::exists(g.profileDir / "RT4418pd.txt.damaged"));
    GameManager::instance->SetPlayerData(p);  // the next save no longer destroys the old file
    EXPECT_TRUE(std::filesystem::exists(g.profileDir / "RT4418pd.txt.damaged"));
    EXPECT_TRUE(std::filesystem::exists(g.ProfileFile()));
}

TEST(ProfileFlow, MissingListsAreMadeAndTheRestIsKept) {
    GameWorld g{"partial", kMenu, "{}"};
    PlayerData old;
    old.cash = 777;
    old.experience = 12;
    old.OwnedCars = std::vector<OwnedCar>{OwnedCar{1, std::vector<int32_t>{3}, 0, 20.5f}};
    // The file must exist before the start, because that is when the profile is read.
    ASSERT_TRUE(SaveProfileFile(old, g.ProfileFile().string(), g.world.GetLog()));
    auto p = StartWith(g);
    EXPECT_EQ(p->cash, 777);
    EXPECT_EQ(p->experience, 12);
    // Still one car: a profile that already owns a vehicle is not given the starting one as well.
    EXPECT_EQ(p->OwnedCars->size(), 1u);
    EXPECT_TRUE(p->cooldownCars && p->cooldownCars->empty());
    EXPECT_TRUE(p->RewardedForID && p->RewardedForID->empty());
}

TEST(ProfileFlow, SetPlayerDataTakesOverOnlyTheListedMembers) {
    GameWorld g{"setdata", kMenu, "{}"};
    auto held = StartWith(g);
    held->experience = 5;
    held->dragPoints = 6;
    held->level = 7;
    held->lastRaceId = 8;
    // A separate copy is needed. With held itself as the argument, a member taken over could not
    // be told from one left alone.
    auto other = std::make_shared<PlayerData>(*held);
    other->cash = 1000;
    other->races = 3;
    other->isFirstTime = false;
    other->experience = 50;
    other->dragPoints = 60;
    other->level = 70;
    other->lastRaceId = 80;
    GameManager::instance->SetPlayerData(other);
    EXPECT_EQ(held->cash, 1000);
    EXPECT_EQ(held->races, 3);
    EXPECT_FALSE(held->isFirstTime);
    // These four keep 5, 6, 7 and 8, although the profile passed in carries 50, 60, 70 and 80.
    EXPECT_EQ(held->experience, 5);
    EXPECT_EQ(held->dragPoints, 6);
    EXPECT_EQ(held->level, 7);
    EXPECT_EQ(held->lastRaceId, 8);
    auto onDisk = LoadPlayer(g.world.GetPlatform(), g.world.GetLog());
    ASSERT_TRUE(onDisk);
    // The file matches the merged profile, not the argument: cash 1000 stands beside experience 5.
    EXPECT_EQ(*onDisk, *held);

    // Adding a car saves by itself; the reload below finds it without another SetPlayerData.
    GameManager::instance->IncrementOwnedCars(OwnedCar{4, std::vector<int32_t>{}, 0, 10});
    onDisk = LoadPlayer(g.world.GetPlatform(), g.world.GetLog());
    ASSERT_EQ(onDisk->OwnedCars->size(), 2u);  // the starting vehicle, then the new one
    EXPECT_EQ((*onDisk->OwnedCars)[1].Id, 4);
}

TEST(ProfileFlow, TheFirstSaveMakesTheDataFolder) {
    GameWorld g{"nofolder", kMenu, "{}"};
    // Several nested levels are missing, so making just the last one would not be enough. The
    // folder is set before the start, which already writes the first file.
    auto folder = g.profileDir / "not" / "yet" / "there";
    g.world.GetPlatform().SetDataFolder(folder);
    auto p = StartWith(g);
    EXPECT_TRUE(std::filesystem::exists(folder / "RT4418pd.txt"));
    EXPECT_FALSE(g.world.GetLog().Contains("could not be written"));
}
