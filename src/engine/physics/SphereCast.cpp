/*
 * Sweeps a ball along a line through Bullet's world and keeps the nearest collider the filter lets
 * through. CastSphere fills a Sweep and hands it to convexSweepTest, which asks needsCollision
 * about candidate objects and reports contacts to addSingleResult. The closest fraction shrinks
 * with each accepted hit, so `best` ends up as the nearest one.
 */
#include "engine/physics/SphereCast.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BodyRecords.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

struct Sweep : btCollisionWorld::ConvexResultCallback {
    SweepFilter filter;
    btVector3 from, to;
    bool found = false;
    RaycastHit best;

    bool Accepts(const Collider* c) const {
        if (!c) return false;
        if (c->isTrigger && !filter.hitTriggers) return false;
        return (filter.layerMask & LayerBit(c->Object().Layer())) != 0;
    }

    bool Ignored(const Owner& owner) const {
        if (!filter.ignore) return false;
        return (owner.body && owner.body->body == filter.ignore) ||
               (owner.single && owner.single->follows == filter.ignore);
    }

    // Stands in for Bullet's own group and mask test. An object with a single collider is judged
    // here; a body without one passes, since its colliders may differ in layer or trigger flag and
    // are judged hit by hit in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Owner owner = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!owner.single && !owner.body) return false;
        if (Ignored(owner)) return false;
        return !owner.single || Accepts(owner.single->collider);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const Owner owner = OwnerOf(r.m_hitCollisionObject);
        const int child =
            (owner.body && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = ColliderAt(r.m_hitCollisionObject, child);
        // A refused hit hands back the old fraction, so it does not hide colliders farther along
        // the sweep.
        if (!Accepts(c) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        found = true;
        best.point = FromBt(r.m_hitPointLocal);  // Bullet gives the sweep's point in world space
        best.normal = n.length2() > 0 ? FromBt(n.normalized()) : Vec3(0, 0, 0);
        // The fraction runs from 0 to 1 over the whole sweep: 0.25 of a 10 m sweep is 2.5 m.
        best.distance = float((to - from).length() * r.m_hitFraction);
        best.collider = c;
        // Without a body `single` is set, as needsCollision turned away objects with neither.
        best.rigidBody = owner.body ? owner.body->body : owner.single->follows;
        return m_closestHitFraction;
    }
};

}  // namespace

bool CastSphere(const BulletBridge& bullet, Vec3 origin, float radius, Vec3 direction,
                float maxDistance, SweepFilter filter, RaycastHit* hit) {
    const float length = glm::length(direction);
    // Negated comparisons, so that a NaN is turned away too.
    if (!(length > 0) || !(radius > 0) || !(maxDistance > 0)) return false;
    Sweep s;
    s.filter = filter;
    s.from = ToBt(origin);
    s.to = ToBt(origin + direction / length * std::min(maxDistance, kMaxRayDistance));
    const btSphereShape ball(radius);
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(s.from);
    toPose.setIdentity();
    toPose.setOrigin(s.to);
    bullet.Dynamics().convexSweepTest(&ball, fromPose, toPose, s);
    if (!s.found) return false;
    if (hit) *hit = s.best;
    return true;
}

}  // namespace engine
