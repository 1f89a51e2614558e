#pragma once
// A vehicle the player owns, as the profile keeps it.
#include <cstdint>

#include "game/profile/ProfileSchema.h"

// The members in file order: type, name, options (see ProfileSchema.h).
#define DS_OWNED_CAR_MEMBERS(M)                                     \
    M(int32_t, Id)                /* catalogue id of the vehicle */ \
    M(IntList, IdOptiuniDeTuning) /* installed tuning options */    \
    M(int32_t, IdJante)           /* only carried in the file */    \
    M(float, FuelAmount)          /* fuel in the tank */

namespace game {

struct OwnedCar {
    DS_OWNED_CAR_MEMBERS(DS_PROFILE_FIELD)

    friend bool operator==(const OwnedCar&, const OwnedCar&) = default;
};

template <>
struct schema::Record<OwnedCar> {
    using Self = OwnedCar;
    static constexpr std::string_view kClassName = "OwnedCar";
    static constexpr const char* kWhat = "a car";
    static constexpr auto kMembers = std::tuple{DS_OWNED_CAR_MEMBERS(DS_PROFILE_ROW)};
};

}  // namespace game
