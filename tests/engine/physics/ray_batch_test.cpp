// Rays cast together (a body's wheels) find exactly what each finds cast alone, and what
// Bullet's own walk of the broadphase finds nearest.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BodyRecords.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/ShapeStore.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

TEST(RayBatch, RaysCastTogetherFindWhatEachFindsAlone) {
    // A field of kerbs, balls, a ramp and a trigger, some touching, some overlapping, in a
    // simulation of its own.
    World world;
    BulletBridge bullet;
    ShapeStore shapes;
    BodyRecords records(bullet, shapes);
    auto add = [&](Collider& c, Vec3 at) {
        c.Object().transform.localPosition = at;
        records.BuildSingle(&c, nullptr);
    };
    for (int i = 0; i < 6; ++i) {
        auto& kerb = world.CreateObject("Kerb").AddComponent<BoxCollider>();
        kerb.size = {0.5f, 0.2f + 0.1f * float(i), 3};
        add(kerb, {float(i) * 0.5f, 0, 0});
        auto& ball = world.CreateObject("Ball").AddComponent<SphereCollider>();
        ball.radius = 0.3f;
        add(ball, {float(i) * 0.7f, 0.2f, 1.2f});
    }
    auto& ramp = world.CreateObject("Ramp").AddComponent<MeshCollider>();
    ramp.builtInMesh = "ramp";
    ramp.size = {2, 0.5f, 3};
    add(ramp, {1, 0, -2});
    auto& trigger = world.CreateObject("Zone").AddComponent<BoxCollider>();
    trigger.size = {4, 1, 4};
    trigger.isTrigger = true;
    add(trigger, {1.5f, 0.5f, 0});
    auto& ground = world.CreateObject("Ground").AddComponent<BoxCollider>();
    ground.size = {40, 1, 40};
    add(ground, {0, -0.5f, 0});

    struct Case {
        const char* name;
        Vec3 direction;
        RayFilter filter;
    };
    const Case cases[] = {
        {"straight down", {0, -1, 0}, {kAllLayers, false, nullptr}},
        {"down, triggers too", {0, -1, 0}, {kAllLayers, true, nullptr}},
        {"tilted", {0.3f, -1, 0.2f}, {kAllLayers, false, nullptr}},
        {"sideways", {1, 0, 0}, {kAllLayers, true, nullptr}},
    };
    int found = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Four wheels of a car at many places across the field, reaching 0.2 m to 1.5 m.
        for (int x = 0; x < 24; ++x)
            for (int z = 0; z < 24; ++z) {
                const Vec3 at{-1.5f + float(x) * 0.27f, 1, -4 + float(z) * 0.31f};
                std::vector<RayCast> rays(4);
                for (int w = 0; w < 4; ++w) {
                    rays[size_t(w)].origin = at + Vec3(float(w % 2) * 1.5f, 0, float(w / 2) * 2.6f);
                    rays[size_t(w)].maxDistance = 0.2f + 0.43f * float((x + z + w) % 4);
                }
                CastRays(bullet, k.direction, k.filter, rays);
                for (const RayCast& r : rays) {
                    // Against Bullet's own walk of the whole broadphase, which the list of every
                    // hit still takes, and against the single ray.
                    const std::vector<RaycastHit> all =
                        CastRayAll(bullet, r.origin, k.direction, r.maxDistance, k.filter);
                    RaycastHit alone;
                    const bool hit =
                        CastRay(bullet, r.origin, k.direction, r.maxDistance, k.filter, &alone);
                    ASSERT_EQ(r.found, !all.empty())
                        << "ray from " << r.origin.x << ", " << r.origin.z;
                    ASSERT_EQ(r.found, hit) << "ray from " << r.origin.x << ", " << r.origin.z;
                    if (!hit) continue;
                    ++found;
                    for (const RaycastHit* h :
                         {&all.front(), static_cast<const RaycastHit*>(&alone)}) {
                        EXPECT_EQ(r.hit.collider.Get(), h->collider.Get());
                        EXPECT_EQ(r.hit.distance, h->distance);
                        EXPECT_EQ(r.hit.point, h->point);
                        EXPECT_EQ(r.hit.normal, h->normal);
                    }
                }
            }
    }
    EXPECT_GT(found, 1000);  // the field was hit, not missed
}

}  // namespace
