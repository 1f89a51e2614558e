#pragma once
// A bought vehicle that cannot be bought again until its date has passed.
#include <cstdint>

#include "game/profile/ProfileSchema.h"

// The members in file order: type, name, options (see ProfileSchema.h): the vehicle's catalogue
// id and the local time until which it cools down. The game's members are properties, so the
// file holds their backing fields.
#define DS_COOLDOWN_CAR_MEMBERS(M)                          \
    M(int32_t, CarId, .fileName = "<CarId>k__BackingField") \
    M(engine::DateTime, date, .fileName = "<date>k__BackingField")

namespace game {

struct CooldownCar {
    DS_COOLDOWN_CAR_MEMBERS(DS_PROFILE_FIELD)

    friend bool operator==(const CooldownCar&, const CooldownCar&) = default;
};

template <>
struct schema::Record<CooldownCar> {
    using Self = CooldownCar;
    static constexpr std::string_view kClassName = "CooldownCar";
    static constexpr const char* kWhat = "a cooldown";
    static constexpr auto kMembers = std::tuple{DS_COOLDOWN_CAR_MEMBERS(DS_PROFILE_ROW)};
};

}  // namespace game
