// The vehicle bought and chosen in the garage is the one driven in scene 1, and the way back to
// the menu leaves no vehicle behind: the real menu and level through the drivingschool program.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Never throws on a bad file: one that cannot be opened gives a null value, and malformed text
// gives a discarded one. Neither is an object, so the is_object() checks in the test catch both
// cases with their own message.
Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return Json();
    return Json::parse(in, nullptr, false);
}

// The members of `object` under `key`, in place (value() would hand out a copy).
const Json& Members(const Json& object, const char* key) {
    // Static because a reference to it is returned and must outlive the call. An absent key thus
    // reads as an empty array, and loops over it simply do nothing.
    static const Json none = Json::array();
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Returns the first component of that type, or null if there is none. The pointer leads into
// `object`, so it is good only while the dump it came from is alive and unchanged.
const Json* Component(const Json& object, const std::string& type) {
    for (const Json& c : Members(object, "components"))
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The path is a copy, but `object` points into the parsed dump. An entry may outlive the vector it
// was listed in, as those in `driven` do, but not the Json behind it.
struct Vehicle {
    std::string path;
    bool active;
    const Json* object;
};

// Every object with a vehicle controller, with whether it is active in the hierarchy.
void Vehicles(const Json& object, const std::string& at, bool active, std::vector<Vehicle>& out) {
    const std::string path = at + object.value("name", "");
    // An object counts as active only if it and all its ancestors are; a missing "active" field
    // counts as true. One inactive parent therefore makes everything below it inactive, whatever
    // the children say.
    const bool here = active && object.value("active", true);
    // The search goes on below a vehicle that was found, so one nested inside another is listed
    // too. Parents come before their children.
    if (Component(object, "VehicleController")) out.push_back({path, here, &object});
    for (const Json& child : Members(object, "children")) Vehicles(child, path + "/", here, out);
}

// Starts the walk at the top-level objects, with an empty path and nothing above them to switch
// them off. Paths come out as names joined by slashes, with no slash in front.
std::vector<Vehicle> Vehicles(const Json& dump) {
    std::vector<Vehicle> out;
    for (const Json& o : Members(dump, "objects")) Vehicles(o, "", true, out);
    return out;
}

}  // namespace

TEST(HandedVehicle, TheBoughtAndChosenVehicleIsDrivenInTheLevelAndReleasedAfter) {
    fs::path dir = e2e::Scratch();
    e2e::Result w =
        e2e::RunProgram("profile write " + (dir / "profile" / "RT4418pd.txt").string() + " " +
                        e2e::Write(dir / "profile.json",
                                   R"({"isFirstTime": false, "cash": 50000, "races": 2,
                       "OwnedCars": [{"Id": 1, "FuelAmount": 100}], "cooldownCars": []})")
                            .string());
    ASSERT_EQ(w.code, 0) << w.output;
    std::ifstream fixture(e2e::SourcePath("tests/e2e/fixtures/garage_to_road.txt"));
    std::stringstream script;
    script << fixture.rdbuf();
    std::string text = script.str();
    // Each pass replaces one four-character $DIR and searches again from the start, until none is
    // left. The script needs the real folder because the dumps are read back from there further
    // down.
    for (size_t at; (at = text.find("$DIR")) != std::string::npos;)
        text.replace(at, 4, dir.string());
    e2e::Result r = e2e::RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                                    " --script " + e2e::Write(dir / "script.txt", text).string());
    ASSERT_EQ(r.code, 0) << r.output;

    // What the catalogue says the Ostra GT is; the test ground's sedan is something else.
    Json catalogue = ReadJson(e2e::SourcePath("data/scenes/vehicles.json"));
    // Both pointers lead into `catalogue`, which has to stay unchanged while they are in use. They
    // remain null if the name is not found, and the assertion after the loop stops the test before
    // they are followed.
    const Json* sport = nullptr;
    const Json* sedan = nullptr;
    for (const Json& t : catalogue["templates"]) {
        if (t["name"] == "Sport") sport = &t;
        if (t["name"] == "Sedan") sedan = &t;
    }
    ASSERT_TRUE(sport && sedan);
    const double mass = (*Component(*sport, "RigidBody"))["mass"];
    const double torque = (*Component(*sport, "VehicleController"))["engineTorque"];
    // If the products differ, then mass or torque differs, or both. The sedan could therefore not
    // pass the two equality checks made on the driven car later.
    ASSERT_NE(mass * torque, double((*Component(*sedan, "RigidBody"))["mass"]) *
                                 double((*Component(*sedan, "VehicleController"))["engineTorque"]));

    Json level = ReadJson(dir / "level.json");
    ASSERT_TRUE(level.is_object()) << "no dump of the level";
    std::vector<Vehicle> driven;
    for (const Vehicle& v : Vehicles(level))
        if (v.active) driven.push_back(v);
    // This has to be an ASSERT, since everything below relies on driven[0] being there and being
    // the only candidate.
    ASSERT_EQ(driven.size(), 1u) << "only the player's copy drives in scene 1";
    int handed = 0;
    // The condition adds 1 or 0. Only vehicles that are inactive and also marked keepAcrossLoads
    // count; other inactive vehicles in the level are passed over.
    for (const Vehicle& v : Vehicles(level))
        handed += !v.active && v.object->value("keepAcrossLoads", false);
    EXPECT_EQ(handed, 2) << "the two vehicles chosen wait inactive beside the copy";
    const Json& car = *driven[0].object;
    EXPECT_EQ((*Component(car, "CarDetailController"))["Id"], 5);
    EXPECT_EQ((*Component(car, "RigidBody"))["mass"], mass);
    EXPECT_EQ((*Component(car, "RigidBody"))["isKinematic"], false);
    EXPECT_EQ((*Component(car, "VehicleController"))["engineTorque"], torque);
    EXPECT_EQ((*Component(car, "VehicleController"))["canControl"], true);
    EXPECT_EQ((*Component(car, "VehicleController"))["engineRunning"], true);
    // Driven: it has left the place where the level put it.
    Json start = ReadJson(dir / "level_start.json");
    ASSERT_TRUE(start.is_object()) << "no dump of the level's start";
    // Without this flag, a path that is absent from the start dump would skip the distance check
    // and the test would pass unnoticed.
    bool found = false;
    for (const Vehicle& v : Vehicles(start)) {
        // The two dumps are separate documents, so the car is matched by its path, not by its
        // pointer.
        if (v.active && v.path == driven[0].path) {
            found = true;
            double moved = 0;
            for (int k = 0; k < 3; ++k) {
                double d = double(car["position"][k]) - double((*v.object)["position"][k]);
                moved += d * d;
            }
            // Compares squares, which saves the root: the car must be more than 3 units away. A
            // move of 2 along two axes gives 4 + 4 = 8 and fails; 3 along one and 1 along another
            // gives 10 and passes.
            EXPECT_GT(moved, 3.0 * 3.0) << "the player's copy did not drive off its start";
        }
    }
    EXPECT_TRUE(found) << "the player's copy was not in the level at its start";
    for (const Json& child : car["children"]) {
        if (child["name"] == "Podium") {
            EXPECT_EQ(child["active"], false) << "garage show objects off";
        }
    }
    for (const Json& o : level["objects"]) {
        if (const Json* manager = Component(o, "VehicleSceneManager")) {
            // The dump stores this reference in the same slash-joined form that Vehicles() builds,
            // so the two strings can be compared directly.
            EXPECT_EQ((*manager)["activePlayerVehicle"], driven[0].path);
        }
    }

    // Back in the menu: the garage's own eight and nothing handed over before.
    Json menu = ReadJson(dir / "menu.json");
    ASSERT_TRUE(menu.is_object()) << "no dump of the menu";
    std::vector<Vehicle> standing = Vehicles(menu);
    // One vehicle per catalogue template is expected, so a copy left over from the level would
    // raise the count even if it were inactive.
    EXPECT_EQ(standing.size(), catalogue["templates"].size());
    for (const Vehicle& v : standing) {
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // result is 0 or npos.
        EXPECT_EQ(v.path.rfind("Garage/Vehicles/", 0), 0u) << v.path << " was left behind";
        // On show at rest: not simulated, not drivable, engine off.
        EXPECT_EQ((*Component(*v.object, "RigidBody"))["isKinematic"], true) << v.path;
        EXPECT_EQ((*Component(*v.object, "VehicleController"))["canControl"], false) << v.path;
        EXPECT_EQ((*Component(*v.object, "VehicleController"))["engineRunning"], false) << v.path;
    }
}
