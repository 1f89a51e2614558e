#pragma once
// Ray casts against the simulation. Boxes and spheres, alone or in a body, are tested exactly
// here: Bullet's convex ray tests drift by centimetres on boxes a few hundred metres long, which
// is what roads and grounds are. Bullet's GJK cast serves the other shapes.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

class btCollisionObject;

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

struct RayRequest {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // any length but zero
    float maxDistance = kMaxRayDistance;
    uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = true;
    const btCollisionObject* ignore = nullptr;  // a body that does not see itself
};

// The nearest hit; false when there is none (or the direction is zero).
bool CastRay(const BulletBridge& bullet, const RayRequest& ray, RaycastHit* hit);
// Every hit, nearest first.
std::vector<RaycastHit> CastRayAll(const BulletBridge& bullet, const RayRequest& ray);

}  // namespace engine
