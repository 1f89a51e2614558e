#pragma once
// Sphere casts against the simulation: a ball swept along a line, the nearest collider it
// meets. Cameras use them to stay out of walls; Bullet's convex sweep does the work.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class BulletBridge;
class RigidBody;

// What a sweep sees: colliders on the layers of `layerMask`, triggers only when `hitTriggers`,
// and nothing of `ignore` (the body and the triggers riding on it).
struct SweepFilter {
    uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = true;
    const RigidBody* ignore = nullptr;
};

// The nearest hit of a sphere of `radius` moved from `origin` along `direction` (any length but
// zero) within `maxDistance`; the hit's distance is how far the centre travelled. False when
// there is none.
bool CastSphere(const BulletBridge& bullet, Vec3 origin, float radius, Vec3 direction,
                float maxDistance, SweepFilter filter, RaycastHit* hit);

}  // namespace engine
