// Rigid bodies, colliders, trigger reports and ray casts of the physics world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CapsuleCollider.h"
#include "engine/MeshCollider.h"
#include "engine/PhysicsWorld.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Counts the trigger reports its object hears, by the other collider's object name.
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> events;
    // Stays are only counted, not added to events, so that list holds just enters and leaves in
    // the order they were heard.
    int enters = 0, stays = 0, leaves = 0;
    void TriggerEnter(Collider& c) override {
        ++enters;
        events.push_back("enter " + c.Object().Name());
    }
    void TriggerStay(Collider&) override { ++stays; }
    void TriggerLeave(Collider& c) override {
        ++leaves;
        events.push_back("leave " + c.Object().Name());
    }
};

struct PhysicsTest : ::testing::Test {
    World world;
    // Members are initialised in declaration order, so world must stay above this reference, which
    // is obtained from it.
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    // The slab is 1 thick, so its centre goes half a unit below the requested top.
    SceneObject& Ground(float top = 0) {
        SceneObject& g = world.CreateObject("Ground");
        g.transform.localPosition = {0, top - 0.5f, 0};
        g.AddComponent<BoxCollider>().size = {200, 1, 200};
        return g;
    }
    SceneObject& Crate(Vec3 at, float mass = 10) {
        SceneObject& o = world.CreateObject("Crate");
        o.transform.localPosition = at;
        o.AddComponent<BoxCollider>();
        o.AddComponent<RigidBody>().mass = mass;
        return o;
    }
    // Each frame lasts exactly one fixed time step, so n frames advance the simulated time by n
    // steps.
    void Steps(int n) { world.RunFrames(n, world.GetTime().fixedDeltaTime); }
};

TEST_F(PhysicsTest, BoxFallsAndRestsOnGround) {
    Ground();
    SceneObject& crate = Crate({0, 3, 0});
    Steps(150);
    // The ground's top is at 0, so a resting crate has its centre half its height above it, at
    // 0.5. The speed check below tells resting there from merely passing through.
    EXPECT_NEAR(crate.transform.Position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(crate.GetComponent<RigidBody>()->Velocity()), 0.05f);
}

}  // namespace
