// The minimap of the level: the player's arrow where the car is, pointing its way, and a mark on
// the mission's target, both drawn by the map alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/GameFixture.h"
#include "game/vehicle/SmoothCameraFollower.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace {

using gametest::LevelWith;

// Whether `o` carries something drawn that the map sees and the driving view does not, shown
// with `o` (or, for a target still hidden, that will be once it shows).
bool MapOnlyMark(const engine::SceneObject& o, const engine::Camera& map,
                 const engine::Camera& main) {
    if (o.GetComponent<engine::MeshRenderer>() && map.SeesLayer(o.Layer()) &&
        !main.SeesLayer(o.Layer()))
        return true;
    for (const engine::SceneObject* child : o.Children())
        if (child->ActiveSelf() && MapOnlyMark(*child, map, main)) return true;
    return false;
}

}  // namespace

TEST(Minimap, ShowsThePlayersArrowAndTheTargetAndTheDrivingViewDoesNot) {
    struct Case {
        const char* kind;
        int id;
        std::vector<const char*> targets;  // the mission's targets, shown or still hidden
    };
    const Case cases[] = {
        {"DrivingSchool", 1, {"Tracks/DrivingSchool1/Bay"}},
        {"Taxi", 1, {"Tracks/Taxi1/PickUp", "Tracks/Taxi1/DropOff"}},
        {"DragRacing", 3, {"Tracks/DragRacing3/Bay"}},
        {"FreeRide", 0, {"Quests/Quest1/Bay", "Quests/Quest9/Bay", "TaxiStands/Stand2/DropOff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine::World world;
        world.GetLog().SetEcho(false);
        world.GetPlatform().SetDataFolder(gametest::FreshDir(std::string("map") + c.kind));
        auto& loader = world.Service<engine::SceneManager>().Loader();
        loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        auto build = loader.LoadAdditiveText(LevelWith(c.kind, c.id), "level_alone.json");
        ASSERT_TRUE(build.Ok()) << build.error;
        world.RunFrames(2);
        const engine::Camera* main = engine::Camera::Main(world);
        engine::SceneObject* mapObject = world.FindWithTag("MinimapCam");
        ASSERT_TRUE(main && mapObject);
        const auto* map = mapObject->GetComponent<engine::Camera>();
        ASSERT_NE(map, nullptr);
        for (const char* path : c.targets) {
            const engine::SceneObject* target = world.Find(path);
            ASSERT_NE(target, nullptr) << path;
            EXPECT_TRUE(MapOnlyMark(*target, *map, *main)) << path << " has no mark on the map";
        }

        // The arrow stands where the car is and turns with it, the camera's glide aside.
        auto* follower = mapObject->GetComponent<game::SmoothCameraFollower>();
        auto* car = vehiclekit::VehicleSceneManager::Find(world)->activePlayerVehicle.Get();
        ASSERT_TRUE(follower && car);
        engine::SceneObject* arrow = follower->targetMarker.Get();
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(MapOnlyMark(*arrow, *map, *main));
        engine::Transform& t = car->Object().transform;
        t.SetPositionAndRotation(t.Position() + engine::Vec3{6, 0, 8}, engine::Euler(0, 70, 0));
        world.RunFrames(1);
        const engine::Vec3 gap = arrow->transform.Position() - t.Position();
        EXPECT_LT(std::hypot(gap.x, gap.z), 1e-3f);
        EXPECT_NEAR(engine::WrapAngle(arrow->transform.EulerAngles().y - t.EulerAngles().y), 0,
                    1e-2);
        // Beyond the town's edge the map shows land of its own, not the sky's colour: it fills
        // its frame wherever the car is.
        EXPECT_EQ(map->clearFlags, engine::CameraClear::SolidColor);
    }
}
