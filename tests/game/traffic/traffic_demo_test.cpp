// The generated traffic demo: it loads, its graph is sound, and its traffic keeps moving.
#include "game/traffic/TrafficDemo.h"

#include <cstdio>

#include "game/traffic/SemforKontroller.h"
#include "game/traffic/TrafficController.h"
#include "game/traffic/TrafficLightController.h"
#include "game/traffic/TrafficPositionController.h"

namespace traffictest {
namespace {

TEST(TrafficDemo, LoadsWithTrafficOnEveryLayerItNeeds) {
    DemoWorld d;
    ASSERT_EQ(d.Load(), "");
    d.world.RunFrames(3);
    EXPECT_GE(d.waypointCars.size(), 30u);
    EXPECT_GE(d.slotCars.size(), 30u);
    auto& physics = engine::PhysicsWorld::Of(d.world);
    EXPECT_EQ(physics.NameToLayer("TrafficCollider"), 10);
    // Traffic brakes for the player: its hull is on the traffic layer.
    engine::SceneObject* player = d.world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Layer(), 10);
    for (auto* c : d.waypointCars) {
        EXPECT_EQ(c->Object().Layer(), 10);
        EXPECT_EQ(c->Object().Tag(), "TrafficCar");
        ASSERT_TRUE(c->pathToGo) << c->Object().Name();
    }
    for (auto* w : d.world.FindComponents<game::PathKarKontroller>()) {
        EXPECT_FALSE(w->listOfOptions.empty()) << w->Object().Name() << " is a dead end";
        EXPECT_EQ(w->Object().Layer(), engine::kIgnoreRaycastLayer);
    }
    // Crossing directions take turns: at each junction some approaches are green, some red.
    int green = 0, red = 0;
    for (auto* l : d.world.FindComponents<game::SemforKontroller>()) {
        green += l->semafor == game::SemaforEnum::verde;
        red += l->semafor == game::SemaforEnum::rosu;
        ASSERT_EQ(l->carPaths.size(), 1u);
        EXPECT_EQ(l->carPaths[0]->semafor, l->semafor);
    }
    EXPECT_GT(green, 0);
    EXPECT_EQ(green, red);
    auto* slots = d.world.FindComponent<game::TrafficController>();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->availableCars.size(), d.slotCars.size());
    EXPECT_GE(slots->availableTrafficLights.size(), 2u);
    for (auto* c : d.slotCars) EXPECT_EQ(c->tc.Get(), slots);
    for (const std::string& line : d.world.GetLog().Lines()) ADD_FAILURE() << line;
}

TEST(TrafficDemo, TrafficKeepsMovingForTwoMinutes) {
    DemoWorld d;
    ASSERT_EQ(d.Load(), "");
    RunAndWatch(d, 120, 60);
    for (const std::string& line : d.world.GetLog().Lines()) ADD_FAILURE() << line;
}

// Twenty minutes of game time; scripts/soak-traffic runs it.
TEST(TrafficDemo, DISABLED_TrafficKeepsMovingForTwentyMinutes) {
    DemoWorld d;
    ASSERT_EQ(d.Load(), "");
    RunAndWatch(d, 1200, 120);
    for (const std::string& line : d.world.GetLog().Lines()) ADD_FAILURE() << line;
}

TEST(FreeCityTraffic, TheTownsTrafficKeepsMovingForTwoMinutes) {
    DemoWorld d;
    ASSERT_EQ(d.LoadFreeCity(), "");
    EXPECT_GE(d.waypointCars.size(), 30u);
    EXPECT_GE(d.slotCars.size(), 30u);
    RunAndWatch(d, 120, 60);
}

// The player's car stands where the free city starts it, for as long as the player likes: the
// traffic goes by it, and no car stands behind it for a minute.
TEST(FreeCityTraffic, NoCarWaitsBehindThePlayersStandingCar) {
    DemoWorld d;
    ASSERT_EQ(d.LoadFreeCityWithPlayer(), "");
    struct Waiting {
        engine::SceneObject* car;
        double now = 0, longest = 0;
    };
    std::vector<Waiting> cars;
    for (auto* c : d.waypointCars) cars.push_back({&c->Object()});
    for (auto* c : d.slotCars) cars.push_back({&c->Object()});
    auto speed = [](engine::SceneObject& car) {
        if (auto* slot = car.GetComponent<game::TrafficCarController>()) return slot->movementSpeed;
        return glm::length(car.GetComponent<engine::RigidBody>()->Velocity());
    };
    for (int check = 0; check < 750; ++check) {
        d.world.RunFrames(6);
        const engine::Vec3 at = d.player->transform.Position();
        for (Waiting& w : cars) {
            engine::Vec3 fwd = w.car->transform.Forward();
            engine::Vec3 rel = at - w.car->transform.Position();
            float ahead = glm::dot(rel, fwd);
            float aside = glm::length(rel - ahead * fwd);
            // Standing with the player's car just ahead, in its lane or at its kerb.
            bool behind = speed(*w.car) < 0.5f && ahead > 0 && ahead < 15 && aside < 4;
            w.now = behind ? w.now + 0.1 : 0;
            w.longest = std::max(w.longest, w.now);
        }
    }
    for (const Waiting& w : cars) EXPECT_LT(w.longest, 60) << w.car->Name();
}

// An hour of the free city with the player's car standing at its start; scripts/soak-traffic
// runs it and prints what each car did.
TEST(FreeCityTraffic, DISABLED_TheTownsTrafficKeepsMovingForAnHourBesideThePlayer) {
    DemoWorld d;
    ASSERT_EQ(d.LoadFreeCityWithPlayer(), "");
    std::vector<CarFigures> figures;
    RunAndWatch(d, 3600, 120, &figures);
    const engine::Vec3 at = d.player->transform.Position();
    std::printf("player's car at (%.1f, %.1f)\n%-8s %14s %14s %13s %13s\n", at.x, at.z, "car",
                "metres", "least in 5 min", "targets", "least in 5 min");
    for (const CarFigures& f : figures) {
        std::printf("%-8s %14.0f %14.0f %13d %13d\n", f.name.c_str(), f.metres, f.leastMetres,
                    f.targets, f.leastTargets);
        // Every car keeps driving: 100 m and five new targets in every five minutes at least.
        EXPECT_GE(f.leastMetres, 100) << f.name;
        EXPECT_GE(f.leastTargets, 5) << f.name;
    }
}

}  // namespace
}  // namespace traffictest
