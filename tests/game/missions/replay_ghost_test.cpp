// The best run's ghost: where it stands between the run's samples, that it drives along them
// with the game's time, that rays, trigger volumes and bodies never meet it, and that the
// player's switch and the ghost key hide and show it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/missions/ReplayGhost.h"

namespace {

using engine::Quat;
using engine::Vec3;
using game::ReplayGhost;
using game::ReplayPose;

ReplayPose Pose(float seconds, Vec3 at, float yawDegrees) {
    Quat q = engine::Euler({0, yawDegrees, 0});
    return {seconds, {at.x, at.y, at.z}, {q.x, q.y, q.z, q.w}};
}

float YawOf(Quat q) {
    return engine::EulerAngles(q).y;
}

class TriggerLog : public engine::Behaviour {
public:
    std::vector<std::string> entered;
    void TriggerEnter(engine::Collider& c) override { entered.push_back(c.Object().Name()); }
};

// A car as the level has one: a body, a collider, and a painted part to look at.
engine::SceneObject& Car(engine::World& world, Vec3 at) {
    engine::SceneObject& car = world.CreateObject("Car");
    car.transform.localPosition = at;
    car.AddComponent<engine::BoxCollider>().size = {2, 1, 4};
    car.AddComponent<engine::RigidBody>().isKinematic = true;
    engine::SceneObject& body = world.CreateObject("Body", &car);
    body.transform.localPosition = {0, 0.6f, 0};
    body.AddComponent<engine::MeshRenderer>().material.SetMainColor({0.8f, 0.1f, 0.1f, 1});
    return car;
}

TEST(ReplayGhost, StandsOnTheRunBetweenItsSamples) {
    const std::vector<ReplayPose> path = {Pose(1, {0, 0, 0}, 0), Pose(2, {10, 0, 0}, 90),
                                          Pose(4, {10, 0, 10}, 90)};
    struct Case {
        double seconds;
        Vec3 at;
        float yaw;
    };
    for (Case c : {Case{0, {0, 0, 0}, 0}, Case{1, {0, 0, 0}, 0}, Case{1.5, {5, 0, 0}, 45},
                   Case{2, {10, 0, 0}, 90}, Case{3, {10, 0, 5}, 90}, Case{9, {10, 0, 10}, 90}}) {
        SCOPED_TRACE(c.seconds);
        Vec3 at{-1, -1, -1};
        Quat q = engine::Identity();
        game::PoseAt(path, c.seconds, at, q);
        EXPECT_NEAR(glm::length(at - c.at), 0, 1e-4f);
        EXPECT_NEAR(YawOf(q), c.yaw, 1e-2f);
    }
    // No run: nothing to say, the pose stays.
    Vec3 at{3, 4, 5};
    Quat q = engine::Identity();
    game::PoseAt({}, 1, at, q);
    EXPECT_EQ(at, Vec3(3, 4, 5));
}

TEST(ReplayGhost, DrivesTheRunThroughATriggerThatNeverHearsOfIt) {
    engine::World world;
    auto& physics = engine::PhysicsWorld::Of(world);
    physics.SetGravity({0, 0, 0});
    physics.queriesHitTriggers =
        false;  // the rays of the traffic and the wheels look through zones
    engine::SceneObject& car = Car(world, {0, 0, 50});
    engine::SceneObject& zone = world.CreateObject("Zone");
    zone.transform.localPosition = {10, 0.5f, 0};
    zone.AddComponent<engine::BoxCollider>().isTrigger = true;
    zone.AddComponent<engine::RigidBody>().isKinematic = true;
    auto& log = zone.AddComponent<TriggerLog>();

    ReplayGhost& ghost =
        ReplayGhost::Make(world, car, {Pose(0, {0, 0.5f, 0}, 0), Pose(2, {20, 0.5f, 0}, 0)});
    // Only the look came over: a ghost with a collider would be met by traffic and triggers.
    EXPECT_TRUE(ghost.Object().GetComponentsInChildren<engine::Collider>(true).empty());
    EXPECT_TRUE(ghost.Object().GetComponentsInChildren<engine::RigidBody>(true).empty());
    auto renderers = ghost.Object().GetComponentsInChildren<engine::MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_LT(renderers[0]->material.GetFloat("_Opacity", 1), 1);
    EXPECT_EQ(car.GetComponentInChildren<engine::MeshRenderer>()->material.GetFloat("_Opacity", 1),
              1);
    // Laid out as on the car: the painted part sits above the ghost's origin.
    EXPECT_NEAR(
        renderers[0]->Object().transform.Position().y - ghost.Object().transform.Position().y, 0.6f,
        1e-4f);

    world.RunFrames(60);  // one second: half way, in the middle of the zone
    EXPECT_NEAR(ghost.Object().transform.Position().x, 10, 0.2f);
    engine::RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({10, 5, 0}, {0, -1, 0}, hit, 10)) << hit.collider->Object().Name();
    world.GetTime().timeScale = 0;  // a pause holds it
    world.RunFrames(30);
    EXPECT_NEAR(ghost.Object().transform.Position().x, 10, 0.2f);
    world.GetTime().timeScale = 1;
    world.RunFrames(90);
    EXPECT_NEAR(ghost.Object().transform.Position().x, 20, 1e-4f);
    EXPECT_TRUE(log.entered.empty()) << log.entered.front();

    // The zone does hear a car that has a body.
    car.transform.SetPosition({10, 0.5f, 0});
    world.RunFrames(2);
    EXPECT_EQ(log.entered, std::vector<std::string>{"Car"});

    ghost.Restart();
    EXPECT_NEAR(ghost.Object().transform.Position().x, 0, 1e-4f);
}

TEST(ReplayGhost, ThePlayersSwitchAndTheGhostKeyHideAndShowIt) {
    engine::World world;
    engine::SceneObject& car = Car(world, {0, 0, 0});
    ReplayGhost& ghost = ReplayGhost::Make(world, car, {Pose(0, {0, 0, 0}, 0)});
    engine::SceneObject* look = ghost.Object().FindChild("Look");
    ASSERT_NE(look, nullptr);
    auto& settings = world.Service<engine::PlayerSettings>();
    auto& input = world.Service<engine::Input>();
    auto ghostSwitch = [&](bool on) {
        engine::PlayerSettingsValues v = settings.Values();
        v.ghost = on;
        settings.Set(v);
    };
    auto pressGhostKey = [&] {
        input.BeginFrame();
        input.SetHeld(engine::InputAction::Ghost, true);
        world.RunFrames(1);
        input.BeginFrame();
        input.SetHeld(engine::InputAction::Ghost, false);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    for (const Step& s : std::vector<Step>{
             {"on by default", [] {}, true},
             {"switched off", [&] { ghostSwitch(false); }, false},
             {"the key shows it", pressGhostKey, true},
             {"the key hides it", pressGhostKey, false},
             {"switched on", [&] { ghostSwitch(true); }, true},
         }) {
        SCOPED_TRACE(s.what);
        s.act();
        world.RunFrames(1);
        EXPECT_EQ(look->ActiveInHierarchy(), s.shown);
        EXPECT_EQ(settings.Values().ghost, s.shown);
    }
}

}  // namespace
