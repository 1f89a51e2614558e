/*
 * Converts one owned car to and from JSON under the member names of the profile schema. Reading
 * checks the object against the member list first, then hands each reader the path; the tuning
 * list alone uses an optional reader.
 */
#include "game/profile/OwnedCar.h"

namespace game {

json::Json ToJson(const OwnedCar& car) {
    return json::Json{{"Id", car.Id},
                      {"IdOptiuniDeTuning", json::IntListToJson(car.IdOptiuniDeTuning)},
                      {"IdJante", car.IdJante},
                      {"FuelAmount", json::FloatToJson(car.FuelAmount)}};
}

OwnedCar OwnedCarFromJson(const json::Json& j, const std::string& path) {
    json::CheckObject(j, path, kOwnedCarMembers);
    OwnedCar car;
    car.Id = json::ReadInt32(j, "Id", path);
    car.IdOptiuniDeTuning = json::ReadOptionalIntList(j, "IdOptiuniDeTuning", path);
    car.IdJante = json::ReadInt32(j, "IdJante", path);
    car.FuelAmount = json::ReadFloat(j, "FuelAmount", path);
    return car;
}

}  // namespace game
