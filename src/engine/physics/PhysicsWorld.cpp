#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform Pose(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

Vec3 AbsScale(const Transform& t) {
    return glm::abs(t.LossyScale());
}

constexpr float kMaxRayDistance = 1e5f;
constexpr float kMaxWheelSpin = 600;  // rad/s, some 700 km/h on a road wheel
constexpr int kBodyTag = 1, kSingleTag = 2;

// Shapes and the triangle data some of them point into live as long as their record.
struct ShapeStore {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;

    // nullptr when the collider has nothing to collide with (an empty mesh).
    btCollisionShape* Build(const ColliderShape& s, Vec3 scale) {
        auto keep = [&](btCollisionShape* made) {
            shapes.emplace_back(made);
            return made;
        };
        const float maxScale = std::max({scale.x, scale.y, scale.z});
        switch (s.kind) {
            case ColliderShape::Kind::Box: {
                Vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(1e-3f));
                return keep(new btBoxShape(ToBt(half)));
            }
            case ColliderShape::Kind::Sphere:
                return keep(new btSphereShape(std::max(std::abs(s.radius) * maxScale, 1e-3f)));
            case ColliderShape::Kind::Capsule: {
                const float r = std::max(std::abs(s.radius) * maxScale, 1e-3f);
                const float along = s.axis == 0 ? scale.x : s.axis == 2 ? scale.z : scale.y;
                const float cyl = std::max(s.height * along - 2 * r, 0.0f);
                if (s.axis == 0) return keep(new btCapsuleShapeX(r, cyl));
                if (s.axis == 2) return keep(new btCapsuleShapeZ(r, cyl));
                return keep(new btCapsuleShape(r, cyl));
            }
            case ColliderShape::Kind::Mesh: {
                if (s.triangles.size() < 3) return nullptr;
                auto mesh = std::make_unique<btTriangleMesh>();
                for (size_t i = 0; i + 2 < s.triangles.size(); i += 3)
                    mesh->addTriangle(ToBt(s.vertices[size_t(s.triangles[i])] * scale),
                                      ToBt(s.vertices[size_t(s.triangles[i + 1])] * scale),
                                      ToBt(s.vertices[size_t(s.triangles[i + 2])] * scale));
                auto* shape = new btBvhTriangleMeshShape(mesh.get(), true);
                meshes.push_back(std::move(mesh));
                return keep(shape);
            }
        }
        return nullptr;
    }
};

}  // namespace

// A rigid body and the compound of the solid colliders it carries.
struct BodyRecord {
    RigidBody* body = nullptr;
    std::unique_ptr<btRigidBody> bt;
    std::unique_ptr<btCompoundShape> compound;
    ShapeStore store;
    std::vector<Collider*> children;  // in compound child order
    struct Placement {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        bool operator==(const Placement&) const = default;
    };
    std::vector<Placement> childPlacements;  // local placements of the children's objects
    std::vector<WheelCollider*> wheels;
    Vec3 comLocal{0, 0, 0};  // centre of mass in the object's axes, scaled
    Vec3 comAsSet{0, 0, 0};  // the body's centerOfMass when this was built
    bool stale = false;      // a collider changed shape: build again
    Vec3 lastPos{0, 0, 0};
    Quat lastRot{1, 0, 0, 0};
    float appliedMass = -1;
    bool kinematic = false;
};

// A collider that is a collision object of its own: a static one, or a trigger riding on a body.
struct SingleRecord {
    Collider* collider = nullptr;
    RigidBody* follows = nullptr;  // the body a trigger rides on; nullptr when static
    std::unique_ptr<btCollisionObject> obj;
    ShapeStore store;
    Vec3 lastPos{0, 0, 0};
    Quat lastRot{1, 0, 0, 0};
};

namespace {

struct OwnerInfo {
    BodyRecord* body = nullptr;
    SingleRecord* single = nullptr;
};

OwnerInfo OwnerOf(const btCollisionObject* o) {
    OwnerInfo info;
    if (o->getUserIndex() == kBodyTag)
        info.body = static_cast<BodyRecord*>(o->getUserPointer());
    else if (o->getUserIndex() == kSingleTag)
        info.single = static_cast<SingleRecord*>(o->getUserPointer());
    return info;
}

bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Which rigid body an object belongs to, for pair filtering; nullptr for static ones.
const RigidBody* BodyOf(const btCollisionObject* o) {
    OwnerInfo info = OwnerOf(o);
    if (info.body) return info.body->body;
    if (info.single) return info.single->follows;
    return nullptr;
}

// Solids collide when one of them moves; trigger pairs are only watched when a rigid body takes
// part, and a body's own triggers never watch the body itself.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const bool trigger = IsTriggerObject(a) || IsTriggerObject(b);
        if (!trigger) return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
        const RigidBody* ba = BodyOf(a);
        const RigidBody* bb = BodyOf(b);
        if (!ba && !bb) return false;
        return ba != bb;
    }
};

Collider* ColliderAt(const btCollisionObject* o, int childIndex) {
    OwnerInfo info = OwnerOf(o);
    if (info.single) return info.single->collider;
    if (info.body && childIndex >= 0 && size_t(childIndex) < info.body->children.size())
        return info.body->children[size_t(childIndex)];
    return nullptr;
}

// Distance along a ray (origin o, unit direction d) to where it enters a box or sphere, in the
// shape's own space; false when it misses or starts inside.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, float& t, btVector3& n) {
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0) return false;
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, float r, float& t, btVector3& n) {
    const float b = o.dot(d);
    const float c = o.dot(o) - r * r;
    if (c < 0) return false;  // starts inside
    const float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) return false;
    n = (o + d * t) / r;
    return true;
}

struct RayQuery : btCollisionWorld::RayResultCallback {
    uint32_t mask = kAllLayers;
    bool hitTriggers = true;
    bool collectAll = false;
    const btCollisionObject* ignore = nullptr;
    btVector3 from, to;
    // All hits, or the nearest one. Filled from the const broadphase callback too (boxes and
    // spheres are tested there, see below), hence mutable.
    mutable std::vector<RaycastHit> hits;
    mutable float nearest = 1;

    RayQuery() {
        // The default ray-versus-convex test drifts by centimetres on boxes a few hundred
        // metres long, which is what roads are; boxes and spheres (alone or in a body) are tested
        // exactly below, and the GJK cast serves the rest.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool Accepts(const Collider* c) const {
        if (!c) return false;
        if (c->isTrigger && !hitTriggers) return false;
        return (mask & LayerBit(c->Object().Layer())) != 0;
    }

    void Offer(Collider* c, const OwnerInfo& info, float fraction, const btVector3& normal) const {
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, fraction));
        hit.normal = glm::normalize(FromBt(normal));
        hit.distance = float((to - from).length() * fraction);
        hit.collider = c;
        hit.rigidBody = info.body ? info.body->body : info.single->follows;
        if (collectAll) {
            hits.push_back(hit);
        } else if (fraction <= nearest) {
            nearest = fraction;
            hits.assign(1, hit);
        }
    }

    static bool ExactShape(const btCollisionShape* shape) {
        const int type = shape->getShapeType();
        return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
    }

    // Tests one box or sphere placed at `pose`; offers the hit as `collider`'s.
    void TestShape(const btCollisionShape* shape, const btTransform& pose, Collider* collider,
                   const OwnerInfo& info) const {
        const btTransform inv = pose.inverse();
        const btVector3 lo = inv * from;
        const btVector3 ld = inv.getBasis() * (to - from);
        const float length = ld.length();
        if (length <= 0) return;
        float t = 0;
        btVector3 n;
        const bool hit =
            shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                ? RayBox(lo, ld / length,
                         static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n)
                : RaySphere(lo, ld / length, static_cast<const btSphereShape*>(shape)->getRadius(),
                            t, n);
        if (hit && t <= length) Offer(collider, info, t / length, pose.getBasis() * n);
    }

    // Objects made only of boxes and spheres are tested here, and Bullet is told to skip them.
    bool TestExactly(const btCollisionObject* o, const OwnerInfo& info) const {
        const btCollisionShape* shape = o->getCollisionShape();
        if (info.single) {
            if (!ExactShape(shape)) return false;
            TestShape(shape, o->getWorldTransform(), info.single->collider, info);
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int n = compound->getNumChildShapes();
        for (int i = 0; i < n; ++i)
            if (!ExactShape(compound->getChildShape(i))) return false;
        for (int i = 0; i < n; ++i) {
            Collider* c =
                size_t(i) < info.body->children.size() ? info.body->children[size_t(i)] : nullptr;
            if (!Accepts(c)) continue;
            TestShape(compound->getChildShape(i),
                      o->getWorldTransform() * compound->getChildTransform(i), c, info);
        }
        return true;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore) return false;
        OwnerInfo info = OwnerOf(o);
        if (info.single && !Accepts(info.single->collider)) return false;
        if (!info.single && !info.body) return false;
        return !TestExactly(o, info);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        OwnerInfo info = OwnerOf(r.m_collisionObject);
        int child = (info.body && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = ColliderAt(r.m_collisionObject, child);
        if (!Accepts(c)) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        Offer(c, info, r.m_hitFraction, n);
        if (collectAll) return m_closestHitFraction;
        m_closestHitFraction = std::min(float(m_closestHitFraction), nearest);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

template <class T>
uint64_t Key(const T* c) {
    return c->CreationIndex();
}

}  // namespace

struct PhysicsWorld::Impl {
    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    // Registered components by creation index, so every pass runs in a repeatable order.
    std::map<uint64_t, Collider*> colliders;
    std::map<uint64_t, RigidBody*> bodies;
    std::map<uint64_t, WheelCollider*> wheels;
    std::map<uint64_t, std::unique_ptr<BodyRecord>> bodyRecords;
    std::unordered_map<Collider*, std::unique_ptr<SingleRecord>> singles;
    bool dirty = false;
    std::set<uint64_t> warnedMeshes;

    struct Pair {
        Ref<Collider> a, b;
        Ref<SceneObject> bodyA, bodyB;  // the rigid bodies' objects, which hear as well
        Collider* rawA = nullptr;
        Collider* rawB = nullptr;
    };
    std::map<std::pair<uint64_t, uint64_t>, Pair> overlaps;

    explicit Impl(World& w) : world(w) {
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    }

    ~Impl() {
        // Components may still be alive (the world frees objects first), but they no longer
        // point here once Forget ran; whatever is left is plain Bullet data.
        for (auto& [k, rec] : bodyRecords)
            if (rec->bt) dynamics.removeRigidBody(rec->bt.get());
        for (auto& [c, rec] : singles)
            if (rec->obj) dynamics.removeCollisionObject(rec->obj.get());
    }

    RigidBody* RegisteredBodyOf(const SceneObject& from) const {
        for (const SceneObject* o = &from; o; o = o->Parent())
            for (RigidBody* b : o->GetComponents<RigidBody>())
                if (bodies.count(Key(b))) return b;
        return nullptr;
    }

    // ---- Records

    void RemoveBodyRecord(RigidBody* b) {
        auto it = bodyRecords.find(Key(b));
        if (it == bodyRecords.end()) return;
        if (it->second->bt) dynamics.removeRigidBody(it->second->bt.get());
        bodyRecords.erase(it);
    }

    void RemoveSingle(Collider* c) {
        auto it = singles.find(c);
        if (it == singles.end()) return;
        if (it->second->obj) dynamics.removeCollisionObject(it->second->obj.get());
        singles.erase(it);
    }

    void BuildBody(RigidBody* b, std::vector<Collider*> children) {
        Vec3 keepVel{0, 0, 0}, keepAng{0, 0, 0};
        bool had = false;
        if (auto it = bodyRecords.find(Key(b)); it != bodyRecords.end() && it->second->bt) {
            keepVel = FromBt(it->second->bt->getLinearVelocity());
            keepAng = FromBt(it->second->bt->getAngularVelocity());
            had = true;
        }
        RemoveBodyRecord(b);
        auto rec = std::make_unique<BodyRecord>();
        rec->body = b;
        rec->kinematic = b->isKinematic;
        const Transform& t = b->GetTransform();
        const Vec3 pos = t.Position();
        const Quat rot = t.Rotation();
        const Quat invRot = glm::inverse(rot);
        rec->comLocal = b->centerOfMass * AbsScale(t);
        rec->comAsSet = b->centerOfMass;
        rec->compound = std::make_unique<btCompoundShape>();
        for (Collider* c : children) {
            ColliderShape shape = c->Shape();
            const Transform& ct = c->GetTransform();
            const Vec3 scale = AbsScale(ct);
            btCollisionShape* s = rec->store.Build(shape, scale);
            if (!s) continue;
            const Quat relRot = invRot * ct.Rotation();
            const Vec3 relPos = invRot * (ct.Position() - pos) + relRot * (c->center * scale);
            rec->compound->addChildShape(Pose(relPos - rec->comLocal, relRot), s);
            rec->children.push_back(c);
            rec->childPlacements.push_back({ct.localPosition, ct.localRotation, ct.localScale});
        }
        const float mass = rec->kinematic ? 0.0f : std::max(b->mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) Inertia(*rec, mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rec->compound.get(), inertia);
        info.m_startWorldTransform = Pose(pos + rot * rec->comLocal, rot);
        rec->bt = std::make_unique<btRigidBody>(info);
        rec->bt->setUserIndex(kBodyTag);
        rec->bt->setUserPointer(rec.get());
        rec->bt->forceActivationState(DISABLE_DEACTIVATION);
        if (rec->kinematic)
            rec->bt->setCollisionFlags(rec->bt->getCollisionFlags() |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
        rec->appliedMass = b->mass;
        rec->lastPos = pos;
        rec->lastRot = rot;
        dynamics.addRigidBody(rec->bt.get(), 1, -1);
        ApplySettings(*rec);
        if (!rec->kinematic) {
            rec->bt->setLinearVelocity(ToBt(had ? keepVel : b->velocity_));
            rec->bt->setAngularVelocity(ToBt(had ? keepAng : b->angularVelocity_));
        }
        bodyRecords[Key(b)] = std::move(rec);
    }

    static void Inertia(BodyRecord& rec, float mass, btVector3& inertia) {
        if (rec.compound->getNumChildShapes() > 0) {
            rec.compound->calculateLocalInertia(mass, inertia);
        } else {
            // A body with no colliders still turns: treat it as a 1 m ball.
            const float i = 0.4f * mass * 0.25f;
            inertia = btVector3(i, i, i);
        }
    }

    void ApplySettings(BodyRecord& rec) {
        RigidBody& b = *rec.body;
        rec.bt->setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
        if (b.useGravity) {
            rec.bt->setFlags(rec.bt->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rec.bt->setGravity(dynamics.getGravity());
        } else {
            rec.bt->setFlags(rec.bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rec.bt->setGravity(btVector3(0, 0, 0));
        }
    }

    void BuildSingle(Collider* c, RigidBody* follows) {
        RemoveSingle(c);
        auto rec = std::make_unique<SingleRecord>();
        rec->collider = c;
        rec->follows = follows;
        const Transform& t = c->GetTransform();
        btCollisionShape* s = rec->store.Build(c->Shape(), AbsScale(t));
        if (!s) return;  // nothing to collide with; stays registered
        rec->obj = std::make_unique<btCollisionObject>();
        rec->obj->setCollisionShape(s);
        int flags =
            follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rec->obj->setCollisionFlags(flags);
        rec->obj->setUserIndex(kSingleTag);
        rec->obj->setUserPointer(rec.get());
        rec->obj->forceActivationState(DISABLE_DEACTIVATION);
        PlaceSingle(*rec, true);
        dynamics.addCollisionObject(rec->obj.get(), 1, -1);
        singles[c] = std::move(rec);
    }

    void PlaceSingle(SingleRecord& rec, bool force) {
        const Transform& t = rec.collider->GetTransform();
        const Vec3 pos = t.Position();
        const Quat rot = t.Rotation();
        if (!force && pos == rec.lastPos && rot == rec.lastRot) return;
        rec.lastPos = pos;
        rec.lastRot = rot;
        const Vec3 offset = rot * (rec.collider->center * AbsScale(t));
        rec.obj->setWorldTransform(Pose(pos + offset, rot));
    }

    // Brings the records in line with what is registered. Runs when something was added or
    // removed, before a step or a query.
    void Rebuild() {
        if (!dirty) return;
        dirty = false;
        std::map<uint64_t, std::vector<Collider*>> carried;
        std::vector<std::pair<Collider*, RigidBody*>> own;
        for (auto& [k, c] : colliders) {
            RigidBody* b = RegisteredBodyOf(c->Object());
            const bool mesh = c->Shape().kind == ColliderShape::Kind::Mesh;
            if (b && !c->isTrigger && !(mesh && !b->isKinematic))
                carried[Key(b)].push_back(c);
            else if (b && !c->isTrigger) {
                // A triangle mesh on a moving body blocks nothing; say so once.
                if (warnedMeshes.insert(Key(c)).second)
                    world.GetLog().Write("MeshCollider on " + c->Object().Path() +
                                         " rides on a moving rigid body and blocks nothing");
                continue;
            } else
                own.emplace_back(c, b);
        }
        for (auto& [k, b] : bodies) {
            auto it = bodyRecords.find(k);
            std::vector<Collider*>& want = carried[k];
            if (it == bodyRecords.end() || it->second->children != want ||
                it->second->kinematic != b->isKinematic || it->second->stale)
                BuildBody(b, want);
        }
        std::unordered_map<Collider*, bool> keepSingle;
        for (auto& [c, b] : own) {
            keepSingle[c] = true;
            auto it = singles.find(c);
            if (it == singles.end() || it->second->follows != b) BuildSingle(c, b);
        }
        for (auto it = singles.begin(); it != singles.end();) {
            if (!keepSingle.count(it->first)) {
                if (it->second->obj) dynamics.removeCollisionObject(it->second->obj.get());
                it = singles.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [k, rec] : bodyRecords) rec->wheels.clear();
        for (auto& [k, w] : wheels)
            if (RigidBody* b = RegisteredBodyOf(w->Object()))
                if (auto it = bodyRecords.find(Key(b)); it != bodyRecords.end())
                    it->second->wheels.push_back(w);
    }

    // ---- Step

    void PushToSimulation() {
        for (auto& [k, rec] : bodyRecords) {
            RigidBody& b = *rec->body;
            const Transform& t = b.GetTransform();
            const Vec3 pos = t.Position();
            const Quat rot = t.Rotation();
            const btTransform pose = Pose(pos + rot * rec->comLocal, rot);
            if (rec->kinematic) {
                // Only the target pose: Bullet works out the velocity that pushes others.
                rec->bt->setWorldTransform(pose);
                rec->lastPos = pos;
                rec->lastRot = rot;
                continue;
            }
            if (pos != rec->lastPos || rot != rec->lastRot) {
                // Game code moved it: teleport.
                rec->bt->setWorldTransform(pose);
                rec->bt->setInterpolationWorldTransform(pose);
                rec->lastPos = pos;
                rec->lastRot = rot;
            }
            if (b.mass != rec->appliedMass) {
                btVector3 inertia;
                const float m = std::max(b.mass, 1e-4f);
                Inertia(*rec, m, inertia);
                rec->bt->setMassProps(m, inertia);
                rec->bt->updateInertiaTensor();
                rec->appliedMass = b.mass;
            }
            ApplySettings(*rec);
            if (b.velocitySet_) rec->bt->setLinearVelocity(ToBt(b.velocity_));
            if (b.angularVelocitySet_) rec->bt->setAngularVelocity(ToBt(b.angularVelocity_));
            b.velocitySet_ = b.angularVelocitySet_ = false;
            if (b.pendingImpulse_ != Vec3(0)) rec->bt->applyCentralImpulse(ToBt(b.pendingImpulse_));
            if (b.pendingAngularImpulse_ != Vec3(0))
                rec->bt->applyTorqueImpulse(ToBt(b.pendingAngularImpulse_));
            if (b.pendingSpin_ != Vec3(0))
                rec->bt->setAngularVelocity(rec->bt->getAngularVelocity() + ToBt(b.pendingSpin_));
            b.pendingImpulse_ = b.pendingAngularImpulse_ = b.pendingSpin_ = Vec3(0);
        }
        for (auto& [c, rec] : singles)
            if (rec->obj) PlaceSingle(*rec, false);
    }

    bool CastRay(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                 const btCollisionObject* ignore, RaycastHit* hit) {
        const float len = glm::length(dir);
        if (!(len > 0)) return false;
        RayQuery q;
        q.mask = mask;
        q.hitTriggers = triggers;
        q.ignore = ignore;
        q.from = ToBt(origin);
        q.to = ToBt(origin + dir / len * std::min(maxDistance, kMaxRayDistance));
        dynamics.rayTest(q.from, q.to, q);
        if (q.hits.empty()) return false;
        if (hit) *hit = q.hits.front();
        return true;
    }

    // Scene data may say anything; a wheel is never thinner than a centimetre.
    static float WheelRadius(const WheelCollider& w) { return std::max(w.radius, 0.01f); }

    // Mass the body shows to a push along `dir` at `offset` from its centre of mass.
    static float EffectiveMass(const btRigidBody& bt, Vec3 offset, Vec3 dir) {
        const btVector3 r = ToBt(offset), d = ToBt(dir);
        const btVector3 turn = (bt.getInvInertiaTensorWorld() * r.cross(d)).cross(r);
        const float inv = float(bt.getInvMass() + turn.dot(d));
        return inv > 0 ? 1 / inv : 0;
    }

    // Ray-cast suspension and tyre forces, applied before the body is integrated.
    void SimulateWheels(BodyRecord& rec, float dt) {
        if (rec.kinematic || rec.wheels.empty()) return;
        btRigidBody& bt = *rec.bt;
        const Vec3 com = FromBt(bt.getCenterOfMassPosition());
        const Vec3 vel = FromBt(bt.getLinearVelocity());
        const Vec3 ang = FromBt(bt.getAngularVelocity());
        const Quat bodyRot = FromBt(bt.getWorldTransform().getRotation());
        const Vec3 up = bodyRot * axis::Up;

        struct Contact {
            WheelCollider* w;
            bool grounded;
            RaycastHit hit;
            Vec3 top;
        };
        std::vector<Contact> contacts;
        contacts.reserve(rec.wheels.size());
        int grounded = 0;
        for (WheelCollider* w : rec.wheels) {
            Contact c{w, false, {}, w->GetTransform().TransformPoint(w->center)};
            const float reach = std::max(w->suspensionDistance, 0.0f) + WheelRadius(*w);
            c.grounded = CastRay(c.top, -up, reach, kAllLayers, false, &bt, &c.hit);
            grounded += c.grounded ? 1 : 0;
            contacts.push_back(c);
        }
        const float mass = bt.getInvMass() > 0 ? 1 / float(bt.getInvMass()) : 0;
        const float share = grounded > 0 ? mass / float(grounded) : mass;
        const float gravity = glm::length(FromBt(dynamics.getGravity()));
        for (Contact& c : contacts) {
            WheelCollider& w = *c.w;
            const float travel = std::max(w.suspensionDistance, 0.0f);
            const float radius = WheelRadius(w);
            const float inertia = std::max(0.5f * w.mass * radius * radius, 1e-3f);
            float omega = w.rpm_ * 2 * glm::pi<float>() / 60;
            if (!c.grounded) {
                w.grounded_ = false;
                w.hit_ = WheelHit{};
                w.extension_ = travel;
                // A free wheel spins up under the motor and slows under the brake.
                omega += w.motorTorque / inertia * dt;
                const float slow = std::max(w.brakeTorque, 0.0f) / inertia * dt + 0.5f * dt;
                omega = std::abs(omega) <= slow ? 0 : omega - std::copysign(slow, omega);
                // A free wheel with next to no inertia would spin up without bound.
                omega = std::clamp(omega, -kMaxWheelSpin, kMaxWheelSpin);
                w.rpm_ = omega * 60 / (2 * glm::pi<float>());
                w.spinDegrees_ = std::fmod(w.spinDegrees_ + glm::degrees(omega * dt), 360.0f);
                continue;
            }
            const Vec3 n = c.hit.normal;
            const float compression = travel + radius - c.hit.distance;
            const Vec3 pointVel = vel + glm::cross(ang, c.hit.point - com);
            float spring = w.suspensionSpring * compression;
            // Past full travel the bump stop takes over, much stiffer than the spring.
            if (compression > travel) spring += w.suspensionSpring * 10 * (compression - travel);
            float load = spring - w.suspensionDamper * glm::dot(pointVel, up);
            load = std::clamp(load, 0.0f, mass * gravity * 8);

            const Quat steer = AngleAxis(w.steerAngle, axis::Up);
            // Steering is about the body's axes: game code that also turns the wheel's own
            // object (traffic cars aim theirs) does not steer twice.
            Vec3 fwd = bodyRot * steer * axis::Forward;
            fwd -= n * glm::dot(fwd, n);
            if (glm::length(fwd) < 1e-4f) fwd = glm::cross(bodyRot * axis::Right, n);
            fwd = glm::normalize(fwd);
            const Vec3 side = glm::normalize(glm::cross(n, fwd));
            // Tyre forces act at `tyreAt`; judge the sliding there too, so body roll (which barely
            // moves that point) does not feed back into the grip.
            const Vec3 tyreAt = c.hit.point + up * w.forceAppPointDistance;
            const Vec3 tyreVel = vel + glm::cross(ang, tyreAt - com);
            const float vLong = glm::dot(tyreVel, fwd);
            const float vLat = glm::dot(tyreVel, side);

            // Grip that would stop the sliding within this step: no more than this wheel's share
            // of the mass, nor than the body can give at that point, and a little under it so
            // the wheels do not fight each other.
            const float latGain =
                std::min(share, EffectiveMass(bt, tyreAt - com, side)) / dt * 0.8f;
            const float longGain =
                std::min(share, EffectiveMass(bt, tyreAt - com, fwd)) / dt * 0.8f;
            // Gravity pulls along the slope every step; the grip takes it up too, or a parked
            // car would creep downhill by what one step of gravity adds.
            const Vec3 g = FromBt(dynamics.getGravity());
            float fLat = -vLat * latGain - share * glm::dot(g, side);
            const float drive = w.motorTorque / radius;
            const float holdMax = std::max(w.brakeTorque, 0.0f) / radius + 0.015f * load;
            const float fHold =
                std::clamp(-vLong * longGain - share * glm::dot(g, fwd), -holdMax, holdMax);
            float fLong = drive + fHold;
            const float maxLong = w.forwardFriction * load;
            const float maxLat = w.sidewaysFriction * load;
            float slipLong = 0;
            const float ex = maxLong > 0 ? fLong / maxLong : 0;
            const float ey = maxLat > 0 ? fLat / maxLat : 0;
            const float e = std::sqrt(ex * ex + ey * ey);
            if (e > 1) {
                slipLong = fLong - fLong / e;
                fLong /= e;
                fLat /= e;
            }
            bt.applyForce(ToBt(up * load), ToBt(c.hit.point - com));
            bt.applyForce(ToBt(fwd * fLong + side * fLat), ToBt(tyreAt - com));

            w.grounded_ = true;
            w.hit_.point = c.hit.point;
            w.hit_.normal = n;
            w.hit_.forwardDir = fwd;
            w.hit_.sidewaysDir = side;
            w.hit_.force = load;
            w.hit_.forwardSlip = slipLong / std::max(longGain, 1e-3f);
            w.hit_.sidewaysSlip = vLat;
            w.hit_.collider = c.hit.collider;
            w.extension_ = std::clamp(c.hit.distance - radius, 0.0f, travel);
            // Rolling with the ground. Wheelspin shows as forward slip, not as revs: engine speed
            // read from spinning wheels would hit the limiter and cut the drive.
            omega = vLong / radius;
            w.rpm_ = omega * 60 / (2 * glm::pi<float>());
            w.spinDegrees_ = std::fmod(w.spinDegrees_ + glm::degrees(omega * dt), 360.0f);
        }
    }

    void PullFromSimulation() {
        for (auto& [k, rec] : bodyRecords) {
            RigidBody& b = *rec->body;
            if (!rec->kinematic) {
                const btTransform& tr = rec->bt->getWorldTransform();
                const Quat rot = glm::normalize(FromBt(tr.getRotation()));
                const Vec3 pos = FromBt(tr.getOrigin()) - rot * rec->comLocal;
                Transform& t = b.GetTransform();
                t.SetPositionAndRotation(pos, rot);
                rec->lastPos = t.Position();
                rec->lastRot = t.Rotation();
                b.velocity_ = FromBt(rec->bt->getLinearVelocity());
                b.angularVelocity_ = FromBt(rec->bt->getAngularVelocity());
            } else {
                b.velocity_ = FromBt(rec->bt->getLinearVelocity());
                b.angularVelocity_ = FromBt(rec->bt->getAngularVelocity());
            }
            const Quat bodyRot = b.GetTransform().Rotation();
            for (WheelCollider* w : rec->wheels) {
                const Transform& wt = w->GetTransform();
                w->posePosition_ =
                    wt.TransformPoint(w->center) - bodyRot * axis::Up * w->extension_;
                w->poseRotation_ = bodyRot * AngleAxis(w->steerAngle, axis::Up) *
                                   AngleAxis(w->spinDegrees_, axis::Right);
                w->poseValid_ = true;
            }
        }
    }

    // ---- Trigger reports

    using Hook = void (Component::*)(Collider&);

    void Tell(SceneObject* receiver, Collider& other, Hook hook, const char* name) {
        if (!receiver || !receiver->IsAlive() || !receiver->ActiveInHierarchy()) return;
        std::vector<Ref<Component>> targets;
        for (auto& c : receiver->Components()) targets.emplace_back(c.get());
        for (Ref<Component>& ref : targets) {
            Component* c = ref.Get();
            if (!c || !c->Enabled() || !other.IsAlive() || !receiver->ActiveInHierarchy()) continue;
            world.Guard(*c, name, [&] { (c->*hook)(other); });
        }
    }

    void Report(const Pair& p, Hook hook, const char* name) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (!a || !b) return;
        SceneObject* objA = &a->Object();
        SceneObject* objB = &b->Object();
        SceneObject* bodyA = p.bodyA.Get();
        SceneObject* bodyB = p.bodyB.Get();
        Tell(objA, *b, hook, name);
        if (bodyA && bodyA != objA) Tell(bodyA, *b, hook, name);
        if (!a->IsAlive() || !b->IsAlive()) return;
        Tell(objB, *a, hook, name);
        if (bodyB && bodyB != objB) Tell(bodyB, *a, hook, name);
    }

    SceneObject* BodyObjectOf(const btCollisionObject* o) {
        OwnerInfo info = OwnerOf(o);
        if (info.body) return &info.body->body->Object();
        if (info.single && info.single->follows) return &info.single->follows->Object();
        return nullptr;
    }

    void SendTriggerReports() {
        std::map<std::pair<uint64_t, uint64_t>, Pair> now;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) continue;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0) continue;
                Collider* c0 = ColliderAt(o0, pt.m_index0);
                Collider* c1 = ColliderAt(o1, pt.m_index1);
                if (!c0 || !c1) continue;
                SceneObject* b0 = BodyObjectOf(o0);
                SceneObject* b1 = BodyObjectOf(o1);
                if (Key(c1) < Key(c0)) {
                    std::swap(c0, c1);
                    std::swap(b0, b1);
                }
                auto key = std::make_pair(Key(c0), Key(c1));
                if (now.count(key)) continue;
                now[key] = Pair{c0, c1, b0, b1, c0, c1};
            }
        }
        std::vector<Pair> entered, stayed, left;
        for (auto& [key, pair] : now) {
            if (overlaps.count(key))
                stayed.push_back(pair);
            else
                entered.push_back(pair);
        }
        for (auto& [key, pair] : overlaps)
            if (!now.count(key)) left.push_back(pair);
        overlaps = std::move(now);
        for (const Pair& p : entered) Report(p, &Component::TriggerEnter, "TriggerEnter");
        for (const Pair& p : stayed) Report(p, &Component::TriggerStay, "TriggerStay");
        for (const Pair& p : left) Report(p, &Component::TriggerLeave, "TriggerLeave");
    }

    // Drops every overlap of `c`; returns them so the caller can send leave reports.
    std::vector<Pair> DropOverlaps(const Collider* c) {
        std::vector<Pair> dropped;
        for (auto it = overlaps.begin(); it != overlaps.end();) {
            if (it->second.rawA == c || it->second.rawB == c) {
                dropped.push_back(it->second);
                it = overlaps.erase(it);
            } else {
                ++it;
            }
        }
        return dropped;
    }

    // Bodies switched between kinematic and simulated or given a new centre of mass are built
    // again, and so are bodies whose colliders on child objects were moved against the body.
    void CheckBodies() {
        for (auto& [k, rec] : bodyRecords) {
            bool changed = rec->body->isKinematic != rec->kinematic ||
                           rec->body->centerOfMass != rec->comAsSet;
            const SceneObject& bodyObject = rec->body->Object();
            for (size_t i = 0; i < rec->children.size() && !changed; ++i) {
                const Collider* c = rec->children[i];
                if (!c || &c->Object() == &bodyObject) continue;
                const Transform& t = c->GetTransform();
                changed = !(BodyRecord::Placement{t.localPosition, t.localRotation, t.localScale} ==
                            rec->childPlacements[i]);
            }
            if (changed) {
                rec->stale = true;
                dirty = true;
            }
        }
    }

    void Invalidate(Collider& c) {
        RemoveSingle(&c);
        for (auto& [k, rec] : bodyRecords)
            if (std::find(rec->children.begin(), rec->children.end(), &c) != rec->children.end())
                rec->stale = true;
        dirty = true;
    }

    void ForgetCollider(Collider& c) {
        colliders.erase(Key(&c));
        RemoveSingle(&c);
        for (auto& [k, rec] : bodyRecords)
            if (std::find(rec->children.begin(), rec->children.end(), &c) != rec->children.end()) {
                // Rebuilt before the next step or query; until then nothing reads the slot.
                std::replace(rec->children.begin(), rec->children.end(), &c,
                             static_cast<Collider*>(nullptr));
            }
        dirty = true;
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)), world_(world) {
    world.SetPhysics(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (world_.Physics() == this) world_.SetPhysics(nullptr);
    // Components that outlive the service must not call back into it.
    for (auto& [k, c] : impl_->colliders) c->physics_ = nullptr;
    for (auto& [k, b] : impl_->bodies) b->physics_ = nullptr;
    for (auto& [k, w] : impl_->wheels) w->physics_ = nullptr;
}

void PhysicsWorld::Step(double dt) {
    Impl& m = *impl_;
    m.CheckBodies();
    m.Rebuild();
    m.PushToSimulation();
    for (auto& [k, rec] : m.bodyRecords) m.SimulateWheels(*rec, float(dt));
    m.dynamics.stepSimulation(btScalar(dt), 0);
    m.PullFromSimulation();
    m.SendTriggerReports();
}

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->dynamics.getGravity());
}

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->dynamics.setGravity(ToBt(g));
    for (auto& [k, rec] : impl_->bodyRecords) impl_->ApplySettings(*rec);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask) const {
    impl_->Rebuild();
    return impl_->CastRay(origin, direction, maxDistance, layerMask, queriesHitTriggers, nullptr,
                          &hit);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                           uint32_t layerMask) const {
    impl_->Rebuild();
    return impl_->CastRay(origin, direction, maxDistance, layerMask, queriesHitTriggers, nullptr,
                          nullptr);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask) const {
    impl_->Rebuild();
    const float len = glm::length(direction);
    if (!(len > 0)) return {};
    RayQuery q;
    q.mask = layerMask;
    q.hitTriggers = queriesHitTriggers;
    q.collectAll = true;
    q.from = ToBt(origin);
    q.to = ToBt(origin + direction / len * std::min(maxDistance, kMaxRayDistance));
    impl_->dynamics.rayTest(q.from, q.to, q);
    std::stable_sort(q.hits.begin(), q.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return q.hits;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layerNames_[layer] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

size_t PhysicsWorld::BodyCount() const {
    impl_->Rebuild();
    return impl_->bodyRecords.size();
}

size_t PhysicsWorld::ColliderCount() const {
    impl_->Rebuild();
    size_t n = 0;
    for (auto& [k, rec] : impl_->bodyRecords) n += rec->children.size();
    for (auto& [c, rec] : impl_->singles) n += rec->obj ? 1 : 0;
    return n;
}

void PhysicsWorld::Register(Collider& c) {
    c.physics_ = this;
    impl_->colliders[Key(&c)] = &c;
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    impl_->ForgetCollider(c);
    c.physics_ = nullptr;
    // Whoever still overlaps a collider that left the scene hears it leave now.
    for (const Impl::Pair& p : impl_->DropOverlaps(&c))
        impl_->Report(p, &Component::TriggerLeave, "TriggerLeave");
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    if (impl_->colliders.count(Key(&c))) impl_->Invalidate(c);
}

void PhysicsWorld::Forget(Collider& c) {
    impl_->ForgetCollider(c);
    impl_->DropOverlaps(&c);
    c.physics_ = nullptr;
}

void PhysicsWorld::Register(RigidBody& b) {
    b.physics_ = this;
    impl_->bodies[Key(&b)] = &b;
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(RigidBody& b) {
    Forget(b);
}

void PhysicsWorld::Forget(RigidBody& b) {
    impl_->bodies.erase(Key(&b));
    impl_->RemoveBodyRecord(&b);
    impl_->dirty = true;
    b.physics_ = nullptr;
}

void PhysicsWorld::Register(WheelCollider& w) {
    w.physics_ = this;
    impl_->wheels[Key(&w)] = &w;
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(WheelCollider& w) {
    Forget(w);
}

void PhysicsWorld::Forget(WheelCollider& w) {
    impl_->wheels.erase(Key(&w));
    for (auto& [k, rec] : impl_->bodyRecords) std::erase(rec->wheels, &w);
    impl_->dirty = true;
    w.physics_ = nullptr;
}

}  // namespace engine
