#pragma once
// Ray casts against the simulation. Boxes and spheres, alone or in a body, are tested exactly
// here: Bullet's convex ray tests drift by centimetres on boxes a few hundred metres long, which
// is what roads and grounds are. Bullet's GJK cast serves the other shapes.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

class btCollisionObject;
struct btDbvt;

namespace engine {

class BulletBridge;

// Where a ray (origin `o`, unit direction `d`) enters an axis-aligned box of half extents `half`
// centred on the origin: distance `t` along the ray and the outward normal `n` of the face it
// enters by. False when it misses or starts inside.
bool RayBox(Vec3 o, Vec3 d, Vec3 half, float& t, Vec3& n);
// The same for a sphere of radius `r` centred on the origin.
bool RaySphere(Vec3 o, Vec3 d, float r, float& t, Vec3& n);

// Longest ray cast, m: an unbounded one is cut here.
inline constexpr float kMaxRayDistance = 1e5f;

// What a ray sees: colliders on the layers of `layerMask`, triggers only when `hitTriggers`, and
// never the object `ignore` (a body casting from inside itself).
struct RayFilter {
    uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = true;
    const btCollisionObject* ignore = nullptr;
};

// The nearest hit within `maxDistance` along `direction` (any length but zero); false when there
// is none. Passed in registers: ray casts are called by the thousand per frame. With `within`,
// only the objects of that tree (a layer index's) are looked at, in place of the whole world.
bool CastRay(const BulletBridge& bullet, Vec3 origin, Vec3 direction, float maxDistance,
             RayFilter filter, RaycastHit* hit, const btDbvt* within = nullptr);
// One of several rays cast together, and what it found.
struct RayCast {
    Vec3 origin{0, 0, 0};
    float maxDistance = kMaxRayDistance;
    bool found = false;
    RaycastHit hit;
};
// Rays of one direction close to one another (a body's wheels) against one broadphase query:
// each finds exactly what CastRay would have found for it alone. With `within`, as CastRay.
void CastRays(const BulletBridge& bullet, Vec3 direction, RayFilter filter, std::span<RayCast> rays,
              const btDbvt* within = nullptr);

// Every hit, nearest first.
std::vector<RaycastHit> CastRayAll(const BulletBridge& bullet, Vec3 origin, Vec3 direction,
                                   float maxDistance, RayFilter filter);

}  // namespace engine
