// Traffic on the mission tracks: the autopilot drives a track's route while the track's lanes
// of slot cars run, meets them on the way, and never comes into one of their lanes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/GameFixture.h"
#include "game/missions/InGameTrackController.h"
#include "game/missions/LevelController.h"
#include "game/traffic/TrafficCarController.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace traffictest {
namespace {

using gametest::LevelWith;

TEST(TrackTraffic, TheAutopilotMeetsTrafficOnTheWayAndKeepsOutOfItsLanes) {
    struct Case {
        const char* kind;
        int id;
    } cases[] = {{"DrivingSchool", 1}, {"DrivingSchool", 6}, {"Taxi", 1}, {"DragRacing", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.id));
        engine::World world;
        world.GetLog().SetEcho(false);
        world.GetPlatform().SetDataFolder(gametest::FreshDir(c.kind + std::to_string(c.id)));
        auto& loader = world.Service<engine::SceneManager>().Loader();
        loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        auto build = loader.LoadAdditiveText(LevelWith(c.kind, c.id), "level_alone.json");
        ASSERT_TRUE(build.Ok()) << build.error;
        world.RunFrames(2);
        auto* level = world.FindWithTag("LevelController")->GetComponent<game::LevelController>();
        ASSERT_TRUE(level->activeTrak);
        level->activeTrak->DriveRoute();
        auto* player = vehiclekit::VehicleSceneManager::Find(world)->activePlayerVehicle.Get();
        ASSERT_NE(player, nullptr);
        auto* pilot = player->GetComponent<vehiclekit::Autopilot>();

        std::vector<game::TrafficCarController*> traffic;
        for (auto* car : world.FindComponents<game::TrafficCarController>())
            if (car->Object().ActiveInHierarchy()) traffic.push_back(car);
        ASSERT_GE(traffic.size(), 5u);  // a lane of cars at the least
        float nearest = 1e9f;
        int blocked = 0;
        for (int f = 0; f < 60 * 90 && !pilot->Arrived(); ++f) {
            world.RunFrames(1);
            if (f % 6) continue;
            engine::Vec3 p = player->GetTransform().Position();
            for (auto* car : traffic) {
                engine::Vec3 q = car->GetTransform().Position();
                nearest = std::min(nearest, std::hypot(p.x - q.x, p.z - q.z));
                blocked += !car->canMove;
            }
        }
        EXPECT_TRUE(pilot->Arrived());
        // Traffic passes the car on its way, in a lane of its own (lanes are 4 m apart).
        EXPECT_LT(nearest, 12.0f);
        EXPECT_GE(nearest, 3.0f);
        // Nothing ever stood in a slot car's way: not the player, not another slot car.
        EXPECT_EQ(blocked, 0);
    }
}

}  // namespace
}  // namespace traffictest
