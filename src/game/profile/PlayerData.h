#pragma once
// The player's progress: the one record the profile file holds. Members keep the game's names
// and their order is the order of the file. Lists and the plate text may be missing (null in
// the file); FillMissingLists gives a loaded profile the lists it lacks.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "game/profile/CooldownCar.h"
#include "game/profile/HomeHouses.h"
#include "game/profile/JsonFields.h"
#include "game/profile/OwnedCar.h"
#include "game/profile/ProfileSchema.h"

// The members in file order: type, name, options (see ProfileSchema.h). `.copy = kCopied` marks
// the members that GameManager.SetPlayerData takes over from a profile it is handed.
#define DS_PLAYER_DATA_MEMBERS(M)                       \
    M(bool, isFirstTime, .copy = kCopied)               \
    M(Text, NumarInmatriculare)                         \
    M(IntList, IdUnlockedCars, .copy = kCopied)         \
    M(List<OwnedCar>, OwnedCars, .copy = kCopied)       \
    M(List<HomeHouses>, OwnedHouses, .copy = kCopied)   \
    M(IntList, RewardedForID, .copy = kCopied)          \
    M(IntList, OwnedLevels, .copy = kCopied)            \
    M(int32_t, loadedUnlockVehicleAds, .copy = kCopied) \
    M(int32_t, unlockVehDay)                            \
    M(int32_t, loadedDailyRewards, .copy = kCopied)     \
    M(int32_t, dailyRewardDay)                          \
    M(int32_t, daysPlayed, .copy = kCopied)             \
    M(int32_t, dayUntilCollected, .copy = kCopied)      \
    M(engine::DateTime, gameTime)                       \
    M(int32_t, level)                                   \
    M(int32_t, races, .copy = kCopied)                  \
    M(int32_t, experience)                              \
    M(int32_t, cash, .copy = kCopied)                   \
    M(int32_t, dragPoints)                              \
    M(engine::DateTime, carBuyingCoolDown)              \
    M(List<CooldownCar>, cooldownCars, .copy = kCopied) \
    M(int32_t, lastRaceId)

namespace game {

struct PlayerData {
    DS_PLAYER_DATA_MEMBERS(DS_PROFILE_FIELD)

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

template <>
struct schema::Record<PlayerData> {
    using Self = PlayerData;
    static constexpr std::string_view kClassName = "PlayerData";
    static constexpr const char* kWhat = "the profile";
    static constexpr auto kMembers = std::tuple{DS_PLAYER_DATA_MEMBERS(DS_PROFILE_ROW)};
};

// The profile of a first start: everything zero, false or null, and isFirstTime set.
PlayerData FirstTimeProfile();

// Creates the lists a profile lacks, in the order the game manager does at the first load;
// lists that exist are kept as they are. New house lists get the two starting houses.
void FillMissingLists(PlayerData& data);

// What GameManager.SetPlayerData takes over from a profile it is handed: the members marked
// kCopied, lists by value (the profile's lists are plain values here). The rest stays.
void TakeOverMembers(PlayerData& held, const PlayerData& given);

json::Json ToJson(const PlayerData& data);

struct PlayerDataFromJsonResult {
    std::optional<PlayerData> data;
    std::string error;  // set when data is empty: which field is wrong and why
};
PlayerDataFromJsonResult PlayerDataFromJson(const json::Json& j);

}  // namespace game
