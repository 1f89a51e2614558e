/*
 * Turns a cooldown into a JSON object and back; reading refuses unknown keys before any value is
 * read, and a missing key gives its reader's default.
 */
#include "game/profile/CooldownCar.h"

namespace game {

json::Json ToJson(const CooldownCar& car) {
    return json::Json{{"CarId", car.CarId}, {"date", json::DateToJson(car.date)}};
}

CooldownCar CooldownCarFromJson(const json::Json& j, const std::string& path) {
    json::CheckObject(j, path, {"CarId", "date"});
    CooldownCar car;
    car.CarId = json::ReadInt32(j, "CarId", path);
    car.date = json::ReadDate(j, "date", path);
    return car;
}

}  // namespace game
