// Rays that look at a few layers walk a tree of those layers' objects only: they must find
// exactly what a walk of the whole world finds, also after the objects moved, were made or
// removed, or changed layer; so must several rays cast together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kTraffic = 10;

struct LayerRays : ::testing::Test {
    World world;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    std::vector<SceneObject*> cars;

    // A town of 120 kerbs and posts on the default layer, a row of parked cars and a trigger
    // on the traffic layer, and cars on the traffic layer gliding across it, one of them with
    // its body's collider on a child and a second child on the default layer.
    void SetUp() override {
        physics.SetGravity({0, 0, 0});
        for (int i = 0; i < 120; ++i) {
            SceneObject& o = world.CreateObject("Kerb" + std::to_string(i));
            o.transform.localPosition = {float(i % 12) * 3 - 18, 0, float(i / 12) * 3 - 15};
            o.AddComponent<BoxCollider>().size = {1, 0.3f + 0.05f * float(i % 5), 1};
        }
        for (int i = 0; i < 6; ++i) {
            SceneObject& parked = world.CreateObject("Parked" + std::to_string(i));
            parked.SetLayer(kTraffic);
            parked.transform.localPosition = {float(i) * 4 - 10, 0.5f, 2};
            parked.AddComponent<BoxCollider>().size = {1.8f, 1, 4};
        }
        SceneObject& zone = world.CreateObject("Zone");
        zone.SetLayer(kTraffic);
        zone.transform.localPosition = {0, 0.5f, -6};
        BoxCollider& z = zone.AddComponent<BoxCollider>();
        z.size = {6, 1, 2};
        z.isTrigger = true;
        for (int i = 0; i < 4; ++i) {
            SceneObject& car = world.CreateObject("Car" + std::to_string(i));
            car.SetLayer(kTraffic);
            car.transform.localPosition = {-16 + float(i) * 2, 0.6f, float(i) * 5 - 10};
            RigidBody& b = car.AddComponent<RigidBody>();
            b.SetVelocity({6, 0, 0});
            b.angularDrag = 0;
            if (i == 3) {
                SceneObject& shell = world.CreateObject("Shell", &car);
                shell.SetLayer(kTraffic);
                shell.AddComponent<BoxCollider>().size = {1.8f, 1, 4};
                SceneObject& mirror = world.CreateObject("Mirror", &car);
                mirror.transform.localPosition = {1.2f, 0.3f, 0};
                mirror.AddComponent<SphereCollider>().radius = 0.3f;
            } else {
                car.AddComponent<BoxCollider>().size = {1.8f, 1, 4};
            }
            cars.push_back(&car);
        }
    }

    // Forward rays from a grid over the town, as a car casts them, and some across it: each
    // must agree with the nearest of every hit, which walks the whole world.
    void ExpectSameHits(const std::string& when) {
        int hits = 0, anyButFirst = 0;
        for (uint32_t mask : {LayerBit(kTraffic), LayerBit(kTraffic) | LayerBit(11)})
            for (bool triggers : {false, true}) {
                physics.queriesHitTriggers = triggers;
                for (int x = -20; x <= 20; x += 2)
                    for (int z = -16; z <= 16; z += 2)
                        for (Vec3 dir : {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(-0.6f, -0.05f, -1)}) {
                            const Vec3 from{float(x), 0.6f, float(z)};
                            const std::string at =
                                when + " from " + std::to_string(x) + "," + std::to_string(z);
                            RaycastHit hit;
                            const bool found = physics.Raycast(from, dir, hit, 8, mask);
                            const std::vector<RaycastHit> all =
                                physics.RaycastAll(from, dir, 8, mask);
                            ASSERT_EQ(found, !all.empty()) << at;
                            EXPECT_EQ(physics.Raycast(from, dir, 8, mask), found) << at;
                            // Three bumper rays side by side, cast together.
                            const Vec3 origins[] = {from, from + Vec3(0.9f, 0, 0),
                                                    from - Vec3(0.9f, 0, 0)};
                            const float lengths[] = {8, 5, 5};
                            bool any = false;
                            for (int i = 0; i < 3; ++i)
                                any = any || physics.Raycast(origins[i], dir, lengths[i], mask);
                            EXPECT_EQ(physics.RaycastAny(origins, lengths, dir, mask), any) << at;
                            anyButFirst += any && !found;
                            if (!found) continue;
                            ++hits;
                            EXPECT_EQ(hit.collider.Get(), all.front().collider.Get()) << at;
                            EXPECT_EQ(hit.distance, all.front().distance) << at;
                            EXPECT_EQ(hit.point, all.front().point) << at;
                        }
            }
        EXPECT_GT(hits, 50) << when << ": the rays must meet something";
        EXPECT_GT(anyButFirst, 5) << when << ": side rays must meet what the first misses";
    }
    void Steps(int n) { world.RunFrames(n, world.GetTime().fixedDeltaTime); }
};

TEST_F(LayerRays, FindWhatTheWholeWorldFinds) {
    Steps(1);
    ExpectSameHits("at the start");
    Steps(40);
    ExpectSameHits("after the cars moved");
    // A kerb put on the traffic layer, a parked car taken off it, a car gone, a new one.
    world.Find("Kerb40")->SetLayer(kTraffic);
    world.Find("Parked2")->SetLayer(0);
    world.Destroy(*cars[0]);
    SceneObject& late = world.CreateObject("Late");
    late.SetLayer(kTraffic);
    late.transform.localPosition = {4, 0.6f, 9};
    late.AddComponent<BoxCollider>().size = {1.8f, 1, 4};
    late.AddComponent<RigidBody>().SetVelocity({0, 0, -5});
    Steps(1);
    ExpectSameHits("after the changes");
    Steps(30);
    ExpectSameHits("later");
    // Moved by game code between steps: the next step puts it there for both.
    world.Find("Parked4")->transform.localPosition.z = -12;
    Steps(1);
    ExpectSameHits("after a parked car was moved");
}

}  // namespace
