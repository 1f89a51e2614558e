#pragma once
// The traffic demo scene loaded into a world, with a watch on every traffic car: when it last
// reached a new waypoint or position, and whether it stays on the roads, above ground and finite.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/GameFixture.h"
#include "game/traffic/PathKarKontroller.h"
#include "game/traffic/TrafficCarController.h"
#include "game/traffic/TraffikKarKontroller.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace traffictest {

struct Road {
    engine::Vec3 centre;
    engine::Quat rotation;
    float halfWidth, halfLength;
};

struct DemoWorld {
    engine::World world;
    std::vector<game::TraffikKarKontroller*> waypointCars;
    std::vector<game::TrafficCarController*> slotCars;
    std::vector<Road> roads;
    engine::SceneObject* player = nullptr;  // the player's car, where the scene has one

    // Loads the scene; an empty result means it stands.
    std::string Load() {
        engine::PhysicsWorld::Of(world);
        engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
        loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        auto build = loader.LoadAdditive(loader.DataFolder() / "scenes/traffic_demo.json");
        if (!build.Ok()) return build.error;
        waypointCars = world.FindComponents<game::TraffikKarKontroller>();
        slotCars = world.FindComponents<game::TrafficCarController>();
        for (engine::SceneObject* r : world.Find("Town/Roads")->Children()) {
            engine::SceneObject* asphalt = r->FindChild("Asphalt");
            engine::Vec3 size = asphalt->transform.LossyScale();
            roads.push_back(
                {r->transform.Position(), r->transform.Rotation(), size.x / 2, size.z / 2});
        }
        return "";
    }

    // The level's free city: its town with the traffic switched on, as a free-city drive does,
    // and without the missions, which need the menu's game manager. Its streets run from wall
    // to wall along x and z = -100, 0 and 100, 8 m wide.
    std::string LoadFreeCity() {
        engine::PhysicsWorld::Of(world);
        engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
        loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        auto build = loader.LoadAdditive(loader.DataFolder() / "scenes/level.json");
        if (!build.Ok()) return build.error;
        for (const char* path : {"LevelController", "CasyCanvas", "Tracks"})
            if (engine::SceneObject* o = world.Find(path)) world.Destroy(*o);
        for (const char* path : {"Town/Traffic", "Town/Slots"}) {
            engine::SceneObject* o = world.Find(path);
            if (!o) return std::string("the level has no ") + path;
            o->SetActive(true);
        }
        FindFreeCityTraffic();
        return "";
    }

    // The level on its own as a free-city drive: the level controller switches the town's
    // traffic on and puts the player's car at the free city's start, where it stands.
    std::string LoadFreeCityWithPlayer() {
        engine::PhysicsWorld::Of(world);
        world.GetLog().SetEcho(false);
        world.GetPlatform().SetDataFolder(gametest::FreshDir("free_city"));
        std::string text = gametest::ReadFixture("../e2e/fixtures/level_alone.json");
        for (auto [from, to] :
             {std::pair<std::string, std::string>{"@KIND@", "FreeRide"}, {"@ID@", "1"}})
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
                text.replace(at, from.size(), to);
        engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
        loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        auto build = loader.LoadAdditiveText(text, "level_alone.json");
        if (!build.Ok()) return build.error;
        world.RunFrames(2);
        auto* manager = vehiclekit::VehicleSceneManager::Find(world);
        if (!manager || !manager->activePlayerVehicle) return "the level placed no player's car";
        player = &manager->activePlayerVehicle->Object();
        FindFreeCityTraffic();
        return "";
    }

    // The free city's traffic cars and its streets: 8 m wide, from wall to wall.
    void FindFreeCityTraffic() {
        waypointCars = world.FindComponents<game::TraffikKarKontroller>();
        slotCars = world.FindComponents<game::TrafficCarController>();
        const engine::Quat straight{1, 0, 0, 0};
        for (float c : {-100.0f, 0.0f, 100.0f}) {
            roads.push_back({{c, 0, 0}, straight, 4, 150});
            roads.push_back({{0, 0, c}, straight, 150, 4});
        }
    }

    // How far outside the nearest road's asphalt a point lies (0 on a road).
    float OffRoad(engine::Vec3 p) const {
        float best = 1e9f;
        for (const Road& r : roads) {
            engine::Vec3 local = glm::inverse(r.rotation) * (p - r.centre);
            float dx = std::max(0.0f, std::abs(local.x) - r.halfWidth);
            float dz = std::max(0.0f, std::abs(local.z) - r.halfLength);
            best = std::min(best, std::hypot(dx, dz));
        }
        return best;
    }
};

// What one car did in a run, window by window (five minutes of game time each): the fewest
// metres it drove and the fewest new waypoints or positions it reached in any window. A slot
// car's jump back to the start of its chain is not driving and is left out.
struct CarFigures {
    std::string name;
    double leastMetres = 0, metres = 0;
    int leastTargets = 0, targets = 0;
};

constexpr double kFigureWindow = 300;

// Steps the demo for `seconds` of game time and checks every car on the way; `figuresOut`, if
// given, receives what each car did.
inline void RunAndWatch(DemoWorld& d, double seconds, double maxStall,
                        std::vector<CarFigures>* figuresOut = nullptr) {
    struct Watch {
        const void* target = nullptr;
        double since = 0;
        double longest = 0;
        int moves = 0;
        engine::Vec3 at{0, 0, 0};
        double windowMetres = 0;
        int windowMoves = 0;
    };
    std::vector<Watch> wp(d.waypointCars.size()), slot(d.slotCars.size());
    std::vector<CarFigures> figures;
    for (auto* c : d.waypointCars) figures.push_back({c->Object().Name(), 1e9, 0, 1 << 30, 0});
    for (auto* c : d.slotCars) figures.push_back({c->Object().Name(), 1e9, 0, 1 << 30, 0});
    for (size_t i = 0; i < wp.size(); ++i) wp[i].at = d.waypointCars[i]->GetTransform().Position();
    for (size_t i = 0; i < slot.size(); ++i) slot[i].at = d.slotCars[i]->GetTransform().Position();
    const double dt = engine::Time::kHeadlessFrameTime;
    const int frames = int(seconds / dt);
    const int checksPerWindow = int(kFigureWindow * 10 + 0.5);
    float worstOffRoad = 0;
    std::string worstCar;
    engine::Vec3 worstAt{0, 0, 0};
    double worstTime = 0;
    for (int f = 1; f <= frames; ++f) {
        d.world.Frame(dt);
        if (f % 6) continue;  // ten checks a second are plenty
        const double now = d.world.GetTime().time;
        auto track = [&](Watch& w, const void* target, bool held, engine::Vec3 p) {
            if (target != w.target) {
                w.target = target;
                w.since = now;
                ++w.moves;
                ++w.windowMoves;
            } else if (held) {
                w.since += 0.1;  // a red light's wait does not count
            }
            w.longest = std::max(w.longest, now - w.since);
            float step = glm::length(p - w.at);
            if (step < 5) w.windowMetres += step;
            w.at = p;
        };
        for (size_t i = 0; i < d.waypointCars.size(); ++i) {
            auto* c = d.waypointCars[i];
            engine::Vec3 p = c->GetTransform().Position();
            track(wp[i], c->pathToGo.Get(), c->isSemaforInput, p);
            engine::Vec3 v = c->GetComponent<engine::RigidBody>()->Velocity();
            ASSERT_TRUE(std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z)) << c->Object().Name();
            ASSERT_GT(p.y, -0.5f) << c->Object().Name() << " fell through at " << now;
            ASSERT_LT(p.y, 2.0f) << c->Object().Name() << " flew at " << now;
            float off = d.OffRoad(p);
            if (off > worstOffRoad)
                worstOffRoad = off, worstCar = c->Object().Name(), worstAt = p, worstTime = now;
        }
        for (size_t i = 0; i < d.slotCars.size(); ++i) {
            auto* c = d.slotCars[i];
            engine::Vec3 p = c->GetTransform().Position();
            track(slot[i], c->destination.Get(), c->decelerate && c->movementSpeed == 0, p);
            ASSERT_TRUE(std::isfinite(p.x + p.y + p.z + c->movementSpeed)) << c->Object().Name();
            float off = d.OffRoad(p);
            if (off > worstOffRoad)
                worstOffRoad = off, worstCar = c->Object().Name(), worstAt = p, worstTime = now;
        }
        if ((f / 6) % checksPerWindow == 0) {
            size_t k = 0;
            for (auto* watches : {&wp, &slot})
                for (Watch& w : *watches) {
                    CarFigures& fig = figures[k++];
                    fig.leastMetres = std::min(fig.leastMetres, w.windowMetres);
                    fig.leastTargets = std::min(fig.leastTargets, w.windowMoves);
                    fig.metres += w.windowMetres;
                    fig.targets += w.windowMoves;
                    w.windowMetres = 0;
                    w.windowMoves = 0;
                }
        }
    }
    EXPECT_LT(worstOffRoad, 1.0f) << worstCar << " left the roads at (" << worstAt.x << ", "
                                  << worstAt.z << ") after " << worstTime << " s";
    for (size_t i = 0; i < wp.size(); ++i) {
        EXPECT_LE(wp[i].longest, maxStall) << d.waypointCars[i]->Object().Name() << " stalled";
        EXPECT_GT(wp[i].moves, 2) << d.waypointCars[i]->Object().Name();
    }
    for (size_t i = 0; i < slot.size(); ++i) {
        EXPECT_LE(slot[i].longest, maxStall) << d.slotCars[i]->Object().Name() << " stalled";
        EXPECT_GT(slot[i].moves, 2) << d.slotCars[i]->Object().Name();
    }
    if (figuresOut) *figuresOut = figures;
}

}  // namespace traffictest
