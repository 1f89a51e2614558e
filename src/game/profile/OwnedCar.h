#pragma once
// A vehicle the player owns, as the profile keeps it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/JsonFields.h"

namespace game {

// The members in file order; the JSON form uses the same names.
inline constexpr std::string_view kOwnedCarMembers[] = {"Id", "IdOptiuniDeTuning", "IdJante",
                                                        "FuelAmount"};

struct OwnedCar {
    int32_t Id = 0;                                         // catalogue id of the vehicle
    std::optional<std::vector<int32_t>> IdOptiuniDeTuning;  // installed tuning options
    int32_t IdJante = 0;                                    // only carried in the file
    float FuelAmount = 0.0f;                                // fuel in the tank

    friend bool operator==(const OwnedCar&, const OwnedCar&) = default;
};

json::Json ToJson(const OwnedCar& car);
OwnedCar OwnedCarFromJson(const json::Json& j, const std::string& path);  // throws json::FieldError

}  // namespace game
