#include "engine/physics/RayQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BodyRecords.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Slab test: each axis gives an interval of t inside its pair of faces, and the ray is in the box
// where all three overlap. From (0, 5, 0) along (0, -1, 0) at half extents 1, x and z are parallel
// and inside, y gives 6 and 4, swapped to 4 and 6, so t is 4 and the normal (0, 1, 0).
bool RayBox(Vec3 origin, Vec3 direction, Vec3 halfExtents, float& t, Vec3& n) {
    // Plain arrays: indexing our vectors goes through a switch, and this runs per ray per box.
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float half[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, so it only has to start between them.
        // Dividing here could give 0/0, a NaN that would slip through the comparisons below.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        float s = -1;
        // Travelling towards the negative side, the ray meets the positive face first, so the
        // normal turns positive.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // Strictly greater, so a ray that enters exactly at an edge or corner reports the
        // lower-numbered axis.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // The latest entry lies behind the origin when the ray starts inside or the box is behind it.
    // A start exactly on a face, heading in, still counts, with t at 0.
    if (axis < 0 || enter < 0) return false;
    t = enter;
    n = Vec3(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool RaySphere(Vec3 o, Vec3 d, float r, float& t, Vec3& n) {
    // With d of unit length, the points at distance r solve t*t + 2*b*t + c = 0. From (0, 0, -5)
    // along +z with r = 1, b is -5, c is 24 and disc is 1, so t is 4. A direction of another
    // length would give a wrong t.
    const float b = glm::dot(o, d);
    const float c = glm::dot(o, o) - r * r;
    if (c < 0) return false;  // starts inside
    const float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    // Outside the sphere both roots have the same sign, so a negative near root means the whole
    // sphere is behind.
    if (t < 0) return false;
    n = (o + d * t) * (1.0f / r);
    return true;
}

namespace {

struct Query : btCollisionWorld::RayResultCallback {
    uint32_t mask = kAllLayers;
    bool hitTriggers = true;
    bool collectAll = false;
    const btCollisionObject* ignore = nullptr;
    btVector3 from, to;
    // Every hit, or the nearest one. Filled from the const broadphase callback too (boxes and
    // spheres are tested there, see below), hence mutable. The nearest is kept as plain values
    // and made into a hit once at the end: a ray meets several candidates on its way, and a
    // hit's references cost a shared count each.
    mutable std::vector<RaycastHit> hits;
    struct Candidate {
        Collider* collider = nullptr;
        RigidBody* body = nullptr;
        float fraction = 0;
        btVector3 normal;
    };
    mutable Candidate best;
    mutable bool found = false;
    // A fraction of the way from `from` to `to`, so 1 is the far end of the ray.
    mutable float nearest = 1;

    Query(Vec3 origin, Vec3 direction, float length, float maxDistance, RayFilter filter) {
        // Bullet's default ray-versus-convex test is the one that drifts; GJK is steadier.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        mask = filter.layerMask;
        hitTriggers = filter.hitTriggers;
        ignore = filter.ignore;
        from = ToBt(origin);
        // The division makes the direction a unit vector, so maxDistance is in world units
        // whatever length the caller passed.
        to = ToBt(origin + direction / length * std::min(maxDistance, kMaxRayDistance));
    }

    bool Accepts(const Collider* c) const {
        if (!c) return false;
        if (c->isTrigger && !hitTriggers) return false;
        return (mask & LayerBit(c->Object().Layer())) != 0;
    }

    RaycastHit MakeHit(const Candidate& c) const {
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, c.fraction));
        hit.normal = glm::normalize(FromBt(c.normal));
        hit.distance = float((to - from).length() * c.fraction);
        hit.collider = c.collider;
        hit.rigidBody = c.body;
        return hit;
    }

    void Offer(Collider* c, const Owner& owner, float fraction, const btVector3& normal) const {
        const Candidate candidate{c, owner.body ? owner.body->body : owner.single->follows,
                                  fraction, normal};
        if (collectAll) {
            hits.push_back(MakeHit(candidate));
        } else if (fraction <= nearest) {
            nearest = fraction;
            best = candidate;
            found = true;
        }
    }

    // The nearest hit, or every hit when collecting all.
    bool Found() const { return collectAll ? !hits.empty() : found; }
    RaycastHit Nearest() const { return MakeHit(best); }

    static bool ExactShape(const btCollisionShape* shape) {
        const int type = shape->getShapeType();
        return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
    }

    // Tests one box or sphere placed at `pose`; offers the hit as `collider`'s.
    void TestShape(const btCollisionShape* shape, const btTransform& pose, Collider* collider,
                   const Owner& owner) const {
        // RayBox and RaySphere expect a shape centred on the origin, so the ray moves into the
        // shape's space instead. The pose only turns and shifts, so lengths carry over.
        const btTransform inv = pose.inverse();
        const btVector3 lo = inv * from;
        const btVector3 ld = inv.getBasis() * (to - from);
        const float length = ld.length();
        // A ray cut to nothing has no direction to divide out below.
        if (length <= 0) return;
        float t = 0;
        Vec3 n;
        // Bullet's box stores its extents shrunk by the collision margin; the getter with margin
        // gives back the full size.
        const bool hit =
            shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                ? RayBox(FromBt(lo), FromBt(ld / length),
                         FromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()),
                         t, n)
                : RaySphere(FromBt(lo), FromBt(ld / length),
                            static_cast<const btSphereShape*>(shape)->getRadius(), t, n);
        // t is a distance and Offer wants a fraction: a hit 4 m along a 10 m ray becomes 0.4. The
        // normal is turned but not shifted, being a direction.
        if (hit && t <= length) Offer(collider, owner, t / length, pose.getBasis() * ToBt(n));
    }

    // Objects made only of boxes and spheres are tested here, and Bullet is told to skip them.
    bool TestExactly(const btCollisionObject* o, const Owner& owner) const {
        const btCollisionShape* shape = o->getCollisionShape();
        if (owner.single) {
            if (!ExactShape(shape)) return false;
            TestShape(shape, o->getWorldTransform(), owner.single->collider, owner);
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int n = compound->getNumChildShapes();
        // All children are checked before the first is tested. Stopping halfway would leave hits
        // already offered that Bullet would then report again.
        for (int i = 0; i < n; ++i)
            if (!ExactShape(compound->getChildShape(i))) return false;
        const std::vector<Collider*>& children = owner.body->children;
        for (int i = 0; i < n; ++i) {
            // Child shapes and colliders are matched by index; a shape without a collider gets
            // null, which Accepts turns down.
            Collider* c = size_t(i) < children.size() ? children[size_t(i)] : nullptr;
            if (!Accepts(c)) continue;
            TestShape(compound->getChildShape(i),
                      o->getWorldTransform() * compound->getChildTransform(i), c, owner);
        }
        return true;
    }

    // Does more than filter: exact hits are offered from in here, so false can mean either ignored
    // or already tested.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore) return false;
        Owner owner = OwnerOf(o);
        if (owner.single && !Accepts(owner.single->collider)) return false;
        if (!owner.single && !owner.body) return false;
        return !TestExactly(o, owner);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Owner owner = OwnerOf(r.m_collisionObject);
        int child = (owner.body && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = ColliderAt(r.m_collisionObject, child);
        // Handing back the unchanged fraction leaves Bullet's search range as it was, so a
        // filtered collider does not hide what lies behind it.
        if (!Accepts(c)) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        Offer(c, owner, r.m_hitFraction, n);
        // The range must stay at full length here, or hits beyond this one would be lost.
        if (collectAll) return m_closestHitFraction;
        // An exact hit may already be nearer than this one. With a box at 0.3 and a Bullet hit at
        // 0.5, Offer drops the latter and the range shrinks to 0.3.
        m_closestHitFraction = std::min(float(m_closestHitFraction), nearest);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

}  // namespace

namespace {

// What btCollisionWorld::rayTest works out once per ray before its ray-box tests.
struct RaySetup {
    btVector3 inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    btTransform fromPose, toPose;

    explicit RaySetup(const Query& q) {
        btVector3 dir = q.to - q.from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < 0;
        }
        lambdaMax = dir.dot(q.to - q.from);
        fromPose.setIdentity();
        fromPose.setOrigin(q.from);
        toPose.setIdentity();
        toPose.setOrigin(q.to);
    }
};

// Casts `q` against the objects of `tree` as btCollisionWorld::rayTest casts it against the
// broadphase: the same ray-box test on every node, children taken second first, the same narrow
// test on each leaf it reaches.
void WalkTree(const btDbvt& tree, Query& q) {
    if (!tree.m_root) return;
    const RaySetup ray(q);
    const btVector3& inverse = ray.inverse;
    const unsigned int* signs = ray.signs;
    const btScalar lambdaMax = ray.lambdaMax;
    const btTransform &fromPose = ray.fromPose, &toPose = ray.toPose;
    thread_local std::vector<const btDbvtNode*> stack;
    stack.assign(1, tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar tmin = 1;
        if (!btRayAabb2(q.from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
        if (node->isinternal()) {
            __builtin_prefetch(node->childs[0]);
            __builtin_prefetch(node->childs[1]);
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
            continue;
        }
        if (q.m_closestHitFraction == btScalar(0)) continue;
        auto* o = static_cast<btCollisionObject*>(node->data);
        if (q.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(),
                                            o->getWorldTransform(), q);
    }
}

}  // namespace

bool CastRay(const BulletBridge& bullet, Vec3 origin, Vec3 direction, float maxDistance,
             RayFilter filter, RaycastHit* hit, const btDbvt* within) {
    const float length = glm::length(direction);
    if (!(length > 0)) return false;
    if (!within) {
        RayCast one;
        one.origin = origin;
        one.maxDistance = maxDistance;
        CastRays(bullet, direction, filter, {&one, 1});
        if (!one.found) return false;
        if (hit) *hit = one.hit;
        return true;
    }
    Query q(origin, direction, length, maxDistance, filter);
    WalkTree(*within, q);
    if (!q.Found()) return false;
    if (hit) *hit = q.Nearest();
    return true;
}

void CastRays(const BulletBridge& bullet, Vec3 direction, RayFilter filter, std::span<RayCast> rays,
              const btDbvt* within) {
    for (RayCast& r : rays) r.found = false;
    const float length = glm::length(direction);
    if (!(length > 0) || rays.empty()) return;

    // The broadphase leaves whose boxes meet the box around all the rays, grown a little so that
    // none a single ray would meet is missed, in the order Bullet's ray walk visits them: depth
    // first, second child first, the moving set before the fixed one.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (const RayCast& r : rays) {
        const Query q(r.origin, direction, length, r.maxDistance, filter);
        lo.setMin(q.from);
        lo.setMin(q.to);
        hi.setMax(q.from);
        hi.setMax(q.to);
    }
    const btVector3 margin(0.01f, 0.01f, 0.01f);  // m
    const btDbvtVolume box = btDbvtVolume::FromMM(lo - margin, hi + margin);
    thread_local std::vector<const btDbvtNode*> stack, leaves;
    leaves.clear();
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(bullet.Broadphase());
    const btDbvt* const sets[2] = {within ? within : &broadphase.m_sets[0],
                                   within ? nullptr : &broadphase.m_sets[1]};
    for (const btDbvt* set : sets) {
        if (!set || !set->m_root) continue;
        stack.assign(1, set->m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                // The tree's nodes are scattered over memory: ask for both children while the
                // one taken next is tested.
                __builtin_prefetch(node->childs[0]);
                __builtin_prefetch(node->childs[1]);
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                leaves.push_back(node);
            }
        }
    }

    // Each ray as btCollisionWorld::rayTest would cast it: the same ray-box test on each leaf,
    // the same early stop once a hit at the very start was found, the same narrow test.
    for (RayCast& r : rays) {
        Query q(r.origin, direction, length, r.maxDistance, filter);
        const RaySetup ray(q);
        const btVector3& inverse = ray.inverse;
        const unsigned int* signs = ray.signs;
        const btScalar lambdaMax = ray.lambdaMax;
        const btTransform &fromPose = ray.fromPose, &toPose = ray.toPose;
        for (const btDbvtNode* leaf : leaves) {
            const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
            btScalar tmin = 1;
            if (!btRayAabb2(q.from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
            if (q.m_closestHitFraction == btScalar(0)) break;
            // A layer index's tree holds the objects, the broadphase their proxies.
            auto* o = within ? static_cast<btCollisionObject*>(leaf->data)
                             : static_cast<btCollisionObject*>(
                                   static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
            if (q.needsCollision(o->getBroadphaseHandle()))
                btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(),
                                                o->getWorldTransform(), q);
        }
        if (!q.Found()) continue;
        r.found = true;
        r.hit = q.Nearest();
    }
}

std::vector<RaycastHit> CastRayAll(const BulletBridge& bullet, Vec3 origin, Vec3 direction,
                                   float maxDistance, RayFilter filter) {
    const float length = glm::length(direction);
    if (!(length > 0)) return {};
    Query q(origin, direction, length, maxDistance, filter);
    q.collectAll = true;
    bullet.Dynamics().rayTest(q.from, q.to, q);
    // Hits arrive in the order objects were visited, not by distance. The stable sort keeps that
    // order among equal distances.
    std::stable_sort(q.hits.begin(), q.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return q.hits;
}

}  // namespace engine
