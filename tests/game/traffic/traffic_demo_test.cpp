// The generated traffic demo: it loads, its graph is sound, and its traffic keeps moving.
#include "game/traffic/TrafficDemo.h"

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

// Twenty minutes of the free city's traffic; scripts/soak-traffic runs it.
TEST(FreeCityTraffic, DISABLED_TheTownsTrafficKeepsMovingForTwentyMinutes) {
    DemoWorld d;
    ASSERT_EQ(d.LoadFreeCity(), "");
    RunAndWatch(d, 1200, 120);
}

}  // namespace
}  // namespace traffictest
