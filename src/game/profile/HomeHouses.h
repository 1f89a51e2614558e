#pragma once
// A house entry of the profile; only the first load of a profile creates them.
#include <cstdint>

#include "game/profile/ProfileSchema.h"

// The members in file order: type, name, options (see ProfileSchema.h).
#define DS_HOME_HOUSES_MEMBERS(M) \
    M(int32_t, Id)                \
    M(int32_t, sceneIndex)        \
    M(bool, isSetHome)

namespace game {

struct HomeHouses {
    DS_HOME_HOUSES_MEMBERS(DS_PROFILE_FIELD)

    friend bool operator==(const HomeHouses&, const HomeHouses&) = default;
};

template <>
struct schema::Record<HomeHouses> {
    using Self = HomeHouses;
    static constexpr std::string_view kClassName = "HomeHouses";
    static constexpr const char* kWhat = "a house";
    static constexpr auto kMembers = std::tuple{DS_HOME_HOUSES_MEMBERS(DS_PROFILE_ROW)};
};

}  // namespace game
