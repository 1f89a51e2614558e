#include "game/profile/PlayerData.h"

namespace game {

PlayerData FirstTimeProfile() {
    PlayerData p;
    p.isFirstTime = true;
    return p;
}

void FillMissingLists(PlayerData& data) {
    if (!data.IdUnlockedCars) data.IdUnlockedCars.emplace();
    if (!data.OwnedCars) data.OwnedCars.emplace();
    if (!data.OwnedHouses) data.OwnedHouses = std::vector<HomeHouses>{{1, 2, true}, {1, 6, true}};
    if (!data.OwnedLevels) data.OwnedLevels.emplace();
    if (!data.RewardedForID) data.RewardedForID.emplace();
    if (!data.cooldownCars) data.cooldownCars.emplace();
}

namespace {

template <typename T>
json::Json ListToJson(const std::optional<std::vector<T>>& list) {
    if (!list) return nullptr;
    json::Json out = json::Json::array();
    for (const auto& item : *list) out.push_back(ToJson(item));
    return out;
}

template <typename T, typename Read>
std::optional<std::vector<T>> ListFromJson(const json::Json& obj, const char* key, Read read) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) json::Fail(key, "expected a list or null");
    std::vector<T> out;
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i)
        out.push_back(read((*it)[i], std::string(key) + "[" + std::to_string(i) + "]"));
    return out;
}

}  // namespace

json::Json ToJson(const PlayerData& d) {
    json::Json j = json::Json::object();
    j["isFirstTime"] = d.isFirstTime;
    j["NumarInmatriculare"] = d.NumarInmatriculare ? json::Json(*d.NumarInmatriculare) : nullptr;
    j["IdUnlockedCars"] = json::IntListToJson(d.IdUnlockedCars);
    j["OwnedCars"] = ListToJson(d.OwnedCars);
    j["OwnedHouses"] = ListToJson(d.OwnedHouses);
    j["RewardedForID"] = json::IntListToJson(d.RewardedForID);
    j["OwnedLevels"] = json::IntListToJson(d.OwnedLevels);
    j["loadedUnlockVehicleAds"] = d.loadedUnlockVehicleAds;
    j["unlockVehDay"] = d.unlockVehDay;
    j["loadedDailyRewards"] = d.loadedDailyRewards;
    j["dailyRewardDay"] = d.dailyRewardDay;
    j["daysPlayed"] = d.daysPlayed;
    j["dayUntilCollected"] = d.dayUntilCollected;
    j["gameTime"] = json::DateToJson(d.gameTime);
    j["level"] = d.level;
    j["races"] = d.races;
    j["experience"] = d.experience;
    j["cash"] = d.cash;
    j["dragPoints"] = d.dragPoints;
    j["carBuyingCoolDown"] = json::DateToJson(d.carBuyingCoolDown);
    j["cooldownCars"] = ListToJson(d.cooldownCars);
    j["lastRaceId"] = d.lastRaceId;
    return j;
}

PlayerDataFromJsonResult PlayerDataFromJson(const json::Json& j) {
    try {
        json::CheckObject(j, "profile", kPlayerDataMembers);
        PlayerData d;
        const std::string top;
        d.isFirstTime = json::ReadBool(j, "isFirstTime", top);
        d.NumarInmatriculare = json::ReadOptionalString(j, "NumarInmatriculare", top);
        d.IdUnlockedCars = json::ReadOptionalIntList(j, "IdUnlockedCars", top);
        d.OwnedCars = ListFromJson<OwnedCar>(j, "OwnedCars", OwnedCarFromJson);
        d.OwnedHouses = ListFromJson<HomeHouses>(j, "OwnedHouses", HomeHousesFromJson);
        d.RewardedForID = json::ReadOptionalIntList(j, "RewardedForID", top);
        d.OwnedLevels = json::ReadOptionalIntList(j, "OwnedLevels", top);
        d.loadedUnlockVehicleAds = json::ReadInt32(j, "loadedUnlockVehicleAds", top);
        d.unlockVehDay = json::ReadInt32(j, "unlockVehDay", top);
        d.loadedDailyRewards = json::ReadInt32(j, "loadedDailyRewards", top);
        d.dailyRewardDay = json::ReadInt32(j, "dailyRewardDay", top);
        d.daysPlayed = json::ReadInt32(j, "daysPlayed", top);
        d.dayUntilCollected = json::ReadInt32(j, "dayUntilCollected", top);
        d.gameTime = json::ReadDate(j, "gameTime", top);
        d.level = json::ReadInt32(j, "level", top);
        d.races = json::ReadInt32(j, "races", top);
        d.experience = json::ReadInt32(j, "experience", top);
        d.cash = json::ReadInt32(j, "cash", top);
        d.dragPoints = json::ReadInt32(j, "dragPoints", top);
        d.carBuyingCoolDown = json::ReadDate(j, "carBuyingCoolDown", top);
        d.cooldownCars = ListFromJson<CooldownCar>(j, "cooldownCars", CooldownCarFromJson);
        d.lastRaceId = json::ReadInt32(j, "lastRaceId", top);
        return {std::move(d), {}};
    } catch (const json::FieldError& e) {
        return {std::nullopt, e.message};
    }
}

}  // namespace game
