#pragma once
// A house entry of the profile; only the first load of a profile creates them.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/profile/JsonFields.h"

namespace game {

// The members in file order; the JSON form uses the same names.
inline constexpr std::string_view kHomeHousesMembers[] = {"Id", "sceneIndex", "isSetHome"};

struct HomeHouses {
    int32_t Id = 0;
    int32_t sceneIndex = 0;
    bool isSetHome = false;

    friend bool operator==(const HomeHouses&, const HomeHouses&) = default;
};

json::Json ToJson(const HomeHouses& house);
HomeHouses HomeHousesFromJson(const json::Json& j, const std::string& path);

}  // namespace game
