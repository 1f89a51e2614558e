/*
 * Makes a first-time profile, fills absent lists, merges one profile into another and converts
 * profiles to and from JSON, the last two driven by the schema's member table.
 */
#include "game/profile/PlayerData.h"

#include "engine/core/Text.h"

namespace game {

PlayerData FirstTimeProfile() {
    PlayerData p;
    p.isFirstTime = true;
    return p;
}

void FillMissingLists(PlayerData& data) {
    if (!data.IdUnlockedCars) data.IdUnlockedCars.emplace();
    if (!data.OwnedCars) data.OwnedCars.emplace();
    // Unlike the other lists, an absent one gets two entries here; a present but empty one stays
    // empty.
    if (!data.OwnedHouses) data.OwnedHouses = std::vector<HomeHouses>{{1, 2, true}, {1, 6, true}};
    if (!data.OwnedLevels) data.OwnedLevels.emplace();
    if (!data.RewardedForID) data.RewardedForID.emplace();
    if (!data.cooldownCars) data.cooldownCars.emplace();
}

void TakeOverMembers(PlayerData& held, const PlayerData& given) {
    schema::ForEachMember<PlayerData>([&](const auto& m) {
        // Members not flagged `copy` keep the value `held` already had.
        if (m.copy) held.*m.field = given.*m.field;
    });
}

json::Json ToJson(const PlayerData& data) {
    return json::RecordToJson(data);
}

// Only a FieldError becomes a result without a profile; other exceptions reach the caller.
PlayerDataFromJsonResult PlayerDataFromJson(const json::Json& j) {
    try {
        return {json::RecordFromJson<PlayerData>(j, ""), {}};
    } catch (const json::FieldError& e) {
        // Keys and values from the JSON are in the message.
        return {std::nullopt, engine::text::Escaped(e.message)};
    }
}

}  // namespace game
