#pragma once
// The player's progress: the one record the profile file holds. Members keep the game's names
// and their order is the order of the file. Lists and the plate text may be missing (null in
// the file); FillMissingLists gives a loaded profile the lists it lacks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "game/profile/CooldownCar.h"
#include "game/profile/HomeHouses.h"
#include "game/profile/JsonFields.h"
#include "game/profile/OwnedCar.h"

namespace game {

// The members in file order; the JSON form uses the same names.
inline constexpr std::string_view kPlayerDataMembers[] = {"isFirstTime",
                                                          "NumarInmatriculare",
                                                          "IdUnlockedCars",
                                                          "OwnedCars",
                                                          "OwnedHouses",
                                                          "RewardedForID",
                                                          "OwnedLevels",
                                                          "loadedUnlockVehicleAds",
                                                          "unlockVehDay",
                                                          "loadedDailyRewards",
                                                          "dailyRewardDay",
                                                          "daysPlayed",
                                                          "dayUntilCollected",
                                                          "gameTime",
                                                          "level",
                                                          "races",
                                                          "experience",
                                                          "cash",
                                                          "dragPoints",
                                                          "carBuyingCoolDown",
                                                          "cooldownCars",
                                                          "lastRaceId"};

struct PlayerData {
    bool isFirstTime = false;
    std::optional<std::string> NumarInmatriculare;
    std::optional<std::vector<int32_t>> IdUnlockedCars;
    std::optional<std::vector<OwnedCar>> OwnedCars;
    std::optional<std::vector<HomeHouses>> OwnedHouses;
    std::optional<std::vector<int32_t>> RewardedForID;
    std::optional<std::vector<int32_t>> OwnedLevels;
    int32_t loadedUnlockVehicleAds = 0;
    int32_t unlockVehDay = 0;
    int32_t loadedDailyRewards = 0;
    int32_t dailyRewardDay = 0;
    int32_t daysPlayed = 0;
    int32_t dayUntilCollected = 0;
    engine::DateTime gameTime;
    int32_t level = 0;
    int32_t races = 0;
    int32_t experience = 0;
    int32_t cash = 0;
    int32_t dragPoints = 0;
    engine::DateTime carBuyingCoolDown;
    std::optional<std::vector<CooldownCar>> cooldownCars;
    int32_t lastRaceId = 0;

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

// The profile of a first start: everything zero, false or null, and isFirstTime set.
PlayerData FirstTimeProfile();

// Creates the lists a profile lacks, in the order the game manager does at the first load;
// lists that exist are kept as they are. New house lists get the two starting houses.
void FillMissingLists(PlayerData& data);

json::Json ToJson(const PlayerData& data);

struct PlayerDataFromJsonResult {
    std::optional<PlayerData> data;
    std::string error;  // set when data is empty: which field is wrong and why
};
PlayerDataFromJsonResult PlayerDataFromJson(const json::Json& j);

}  // namespace game
