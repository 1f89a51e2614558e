#pragma once
// A bought vehicle that cannot be bought again until its date has passed.
#include <cstdint>
#include <string>

#include "engine/core/Clock.h"
#include "game/profile/JsonFields.h"

namespace game {

struct CooldownCar {
    int32_t CarId = 0;      // catalogue id of the vehicle
    engine::DateTime date;  // local time until which it cools down

    friend bool operator==(const CooldownCar&, const CooldownCar&) = default;
};

json::Json ToJson(const CooldownCar& car);
CooldownCar CooldownCarFromJson(const json::Json& j, const std::string& path);

}  // namespace game
