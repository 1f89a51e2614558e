/*
 * Turns a house entry into a JSON object and back; reading checks the keys against the schema's
 * member names first, and missing members become 0 or false.
 */
#include "game/profile/HomeHouses.h"

namespace game {

json::Json ToJson(const HomeHouses& house) {
    return json::Json{
        {"Id", house.Id}, {"sceneIndex", house.sceneIndex}, {"isSetHome", house.isSetHome}};
}

HomeHouses HomeHousesFromJson(const json::Json& j, const std::string& path) {
    json::CheckObject(j, path, kHomeHousesMembers);
    HomeHouses house;
    house.Id = json::ReadInt32(j, "Id", path);
    house.sceneIndex = json::ReadInt32(j, "sceneIndex", path);
    house.isSetHome = json::ReadBool(j, "isSetHome", path);
    return house;
}

}  // namespace game
