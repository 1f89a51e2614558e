/*
 * Keeps the Bullet objects that stand for rigid bodies and colliders, and carries poses and
 * velocities between them and the scene. A rigid body is one compound in bodies; a collider with
 * an object of its own is in singles, static or following a body. PushToSimulation hands game
 * changes to Bullet before a step, and PullFromSimulation writes the results back after it. The
 * pose last exchanged is remembered, so a move by game code can be told from one by the
 * simulation. CheckBodies and Invalidate mark outdated bodies, and BuildBody replaces their
 * records.
 */
#include "engine/physics/BodyRecords.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeStore.h"
#include "engine/physics/TriggerTracker.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Stored as a Bullet object's user index to say which record type its user pointer has; OwnerOf
// casts by it.
constexpr int kBodyTag = 1, kSingleTag = 2;
// Least mass of a simulated body, kg: Bullet takes zero for "static".
constexpr float kMinMass = 1e-4f;

// A mirrored scale counts by its size alone, for shapes as well as for centres.
Vec3 AbsScale(const Transform& t) {
    return glm::abs(t.LossyScale());
}

uint64_t Key(const Component* c) {
    return c->CreationIndex();
}

bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Which rigid body an object belongs to, for pair filtering; nullptr for static ones.
const RigidBody* BodyOf(const btCollisionObject* o) {
    Owner owner = OwnerOf(o);
    if (owner.body) return owner.body->body;
    if (owner.single) return owner.single->follows;
    return nullptr;
}

SceneObject* BodyObjectOf(const btCollisionObject* o) {
    Owner owner = OwnerOf(o);
    if (owner.body) return &owner.body->body->Object();
    if (owner.single && owner.single->follows) return &owner.single->follows->Object();
    return nullptr;
}

// Picks the pairs Bullet goes on to test for contact. Without a trigger, one side has to be
// dynamic. With one, at least one side must belong to a rigid body and the two must not share it:
// a static trigger ignores static colliders, and a car's trigger ignores the car.
struct Filter : btOverlapFilterCallback {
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

void Inertia(BodyRecord& rec, float mass, btVector3& inertia) {
    if (rec.compound->getNumChildShapes() > 0) {
        rec.compound->calculateLocalInertia(mass, inertia);
    } else {
        // A body with no colliders still turns: treat it as a 1 m ball.
        const float i = 0.4f * mass * 0.25f;
        inertia = btVector3(i, i, i);
    }
}

}  // namespace

// Defined here, where Bullet's classes are complete, as deleting the objects a record owns
// requires.
BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;
SingleRecord::SingleRecord() = default;
SingleRecord::~SingleRecord() = default;

// Fills at most one of the two pointers, and neither for an object without one of our tags.
Owner OwnerOf(const btCollisionObject* o) {
    Owner owner;
    if (o->getUserIndex() == kBodyTag)
        owner.body = static_cast<BodyRecord*>(o->getUserPointer());
    else if (o->getUserIndex() == kSingleTag)
        owner.single = static_cast<SingleRecord*>(o->getUserPointer());
    return owner;
}

// A single has one collider whatever the index. In a compound the index is the place in children,
// which BuildBody fills in step with the child shapes. The result can be null for a slot that
// Forget blanked.
Collider* ColliderAt(const btCollisionObject* o, int childIndex) {
    Owner owner = OwnerOf(o);
    if (owner.single) return owner.single->collider;
    if (owner.body && childIndex >= 0 && size_t(childIndex) < owner.body->children.size())
        return owner.body->children[size_t(childIndex)];
    return nullptr;
}

btOverlapFilterCallback& PairFilter() {
    static Filter filter;  // holds nothing, so one serves every world
    return filter;
}

BodyRecords::BodyRecords(BulletBridge& bullet, ShapeStore& shapes)
    : bullet_(bullet), shapes_(shapes) {}

// Objects leave the Bullet world before the maps free them, since that world holds plain pointers.
BodyRecords::~BodyRecords() {
    // Components may still be alive (the world frees objects first), but they no longer point
    // here once they were forgotten; whatever is left is plain Bullet data.
    for (auto& [k, rec] : bodies)
        if (rec->bt) bullet_.Remove(*rec->bt);
    for (auto& [c, rec] : singles)
        if (rec->obj) bullet_.Remove(*rec->obj);
}

void BodyRecords::RemoveBody(const RigidBody* b) {
    auto it = bodies.find(Key(b));
    if (it == bodies.end()) return;
    ++generation_;
    if (it->second->bt) bullet_.Remove(*it->second->bt);
    bodies.erase(it);
}

void BodyRecords::RemoveSingle(const Collider* c) {
    auto it = singles.find(const_cast<Collider*>(c));
    if (it == singles.end()) return;
    // watched_ keeps plain pointers to these records; a new generation makes PushToSimulation list
    // them afresh before it follows one.
    ++generation_;
    if (it->second->obj) bullet_.Remove(*it->second->obj);
    singles.erase(it);
}

// Replaces the body's record with one made from `children`. The order matters: read the old
// object's velocities, build the compound, drop the old record, add the new object, then apply
// settings and velocities. A rebuilt dynamic body thus keeps moving as it did, while one built for
// the first time starts with the velocities stored in the RigidBody.
void BodyRecords::BuildBody(RigidBody* b, const std::vector<Collider*>& children) {
    Vec3 keepVel{0, 0, 0}, keepAng{0, 0, 0};
    bool had = false;
    if (auto it = bodies.find(Key(b)); it != bodies.end() && it->second->bt) {
        keepVel = FromBt(it->second->bt->getLinearVelocity());
        keepAng = FromBt(it->second->bt->getAngularVelocity());
        had = true;
    }
    // Made before the old record goes, so shapes the two share are kept rather than made again.
    auto rec = std::make_unique<BodyRecord>();
    rec->body = b;
    rec->kinematic = b->isKinematic;
    const Transform& t = b->GetTransform();
    const Vec3 pos = t.Position();
    const Quat rot = t.Rotation();
    const Quat invRot = glm::inverse(rot);
    // Bullet puts a body's origin at its centre of mass, so child shapes are shifted back by this
    // offset and the body's pose forward by it. Unrotated at x = 5 with an offset of 1, the Bullet
    // origin is at 6, and a child at the body's position sits at -1, which is 5 again.
    rec->comLocal = b->centerOfMass * AbsScale(t);
    // Kept unscaled, as CheckBodies compares it with the RigidBody's own value.
    rec->comAsSet = b->centerOfMass;
    rec->compound = std::make_unique<btCompoundShape>();
    for (Collider* c : children) {
        const Transform& ct = c->GetTransform();
        const Vec3 scale = AbsScale(ct);
        std::shared_ptr<btCollisionShape> s = shapes_.Get(c->Shape(), scale);
        // Left out of the compound and the lists alike, so one index fits them all.
        if (!s) continue;
        const Quat relRot = invRot * ct.Rotation();
        // The distance between the two objects is turned into body space, then the collider's own
        // centre is added, scaled and turned by the child's rotation.
        const Vec3 relPos = invRot * (ct.Position() - pos) + relRot * (c->center * scale);
        rec->compound->addChildShape(Pose(relPos - rec->comLocal, relRot), s.get());
        // The compound holds only a plain pointer to the shape; this share of the ownership keeps
        // it alive.
        rec->shapes.push_back(std::move(s));
        rec->children.push_back(c);
        rec->childPlacements.push_back({ct.localPosition, ct.localRotation, ct.localScale});
    }
    RemoveBody(b);
    // Bullet wants mass 0 for a kinematic body. A dynamic one gets at least kMinMass, so a mass
    // set to 0 does not turn it static.
    const float mass = rec->kinematic ? 0.0f : std::max(b->mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) Inertia(*rec, mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rec->compound.get(), inertia);
    info.m_startWorldTransform = Pose(pos + rot * rec->comLocal, rot);
    rec->bt = std::make_unique<btRigidBody>(info);
    rec->bt->setUserIndex(kBodyTag);
    rec->bt->setUserPointer(rec.get());
    // Never sleeps, so a velocity or impulse from game code acts without waking it first.
    rec->bt->forceActivationState(DISABLE_DEACTIVATION);
    if (rec->kinematic)
        rec->bt->setCollisionFlags(rec->bt->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
    rec->appliedMass = b->mass;
    rec->lastPos = pos;
    rec->lastRot = rot;
    bullet_.Add(*rec->bt);
    ++generation_;
    // Comes after Add because a body joining a Bullet world is given that world's gravity, which
    // one with useGravity off must lose again.
    ApplySettings(*rec);
    if (!rec->kinematic) {
        rec->bt->setLinearVelocity(ToBt(had ? keepVel : b->velocity_));
        rec->bt->setAngularVelocity(ToBt(had ? keepAng : b->angularVelocity_));
    }
    bodies[Key(b)] = std::move(rec);
}

void BodyRecords::ApplySettings(BodyRecord& rec) {
    RigidBody& b = *rec.body;
    rec.bt->setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
    if (b.useGravity) {
        rec.bt->setFlags(rec.bt->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rec.bt->setGravity(ToBt(bullet_.Gravity()));
    } else {
        // The flag keeps Bullet from giving the body the world's gravity later; the zero below
        // clears what it already has.
        rec.bt->setFlags(rec.bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rec.bt->setGravity(btVector3(0, 0, 0));
    }
}

void BodyRecords::ApplySettings() {
    for (auto& [k, rec] : bodies) ApplySettings(*rec);
}

// Gives a collider its own Bullet object, kinematic when it moves along with `follows` and static
// when that is null. The new shape is fetched before the old record goes, so a shape both use is
// not made twice.
void BodyRecords::BuildSingle(Collider* c, RigidBody* follows) {
    auto rec = std::make_unique<SingleRecord>();
    rec->collider = c;
    rec->follows = follows;
    const Transform& t = c->GetTransform();
    rec->shape = shapes_.Get(c->Shape(), AbsScale(t));
    RemoveSingle(c);
    if (!rec->shape) return;  // nothing to collide with; stays registered
    rec->obj = std::make_unique<btCollisionObject>();
    rec->obj->setCollisionShape(rec->shape.get());
    int flags =
        follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Contacts are still found but push nothing; IsTriggerObject recognises triggers by this flag.
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rec->obj->setCollisionFlags(flags);
    rec->obj->setUserIndex(kSingleTag);
    rec->obj->setUserPointer(rec.get());
    // A static collider sleeps, so Bullet does not work out its box again every step: it is
    // placed, and its box with it, only when its object moved. Sleeping does not keep it out of
    // contacts, which only need one side awake.
    rec->obj->forceActivationState(follows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Placed before it is added, so the box it enters the world with is already the right one.
    PlaceSingle(*rec, true);
    bullet_.Add(*rec->obj);
    ++generation_;
    singles[c] = std::move(rec);
}

// Goes from the cheap test to the dearer one: an unchanged stamp ends it at once, and a new stamp
// with the same pose is noted without touching Bullet. `force` skips both tests, for the first
// placing.
void BodyRecords::PlaceSingle(SingleRecord& rec, bool force) {
    const Transform& t = rec.collider->GetTransform();
    const uint64_t stamp = t.WorldStamp();
    if (!force && stamp == rec.lastStamp) return;
    rec.lastStamp = stamp;
    const Vec3 pos = t.Position();
    const Quat rot = t.Rotation();
    if (!force && pos == rec.lastPos && rot == rec.lastRot) return;
    rec.lastPos = pos;
    rec.lastRot = rot;
    // The shape is centred on the object's origin, so the collider's centre goes into the pose: a
    // centre of 2 at scale 0.5 moves it 1 along the turned axis.
    const Vec3 offset = rot * (rec.collider->center * AbsScale(t));
    rec.obj->setWorldTransform(Pose(pos + offset, rot));
    // Bullet keeps the boxes of awake objects up to date itself.
    if (!force && !rec.follows) bullet_.Dynamics().updateSingleAabb(rec.obj.get());
}

// Hands over pose, mass, settings, set velocities and then impulses. Impulses come after the
// velocities so that they add to a velocity set in the same frame instead of being overwritten by
// it. What a dynamic body handed over is cleared, so it acts once. Singles follow after the
// bodies.
void BodyRecords::PushToSimulation() {
    for (auto& [k, rec] : bodies) {
        RigidBody& b = *rec->body;
        Vec3 pos;
        Quat rot;
        b.GetTransform().GetPositionAndRotation(pos, rot);
        const btTransform pose = Pose(pos + rot * rec->comLocal, rot);
        if (rec->kinematic) {
            // Only the target pose: Bullet works out the velocity that pushes others.
            rec->bt->setWorldTransform(pose);
            rec->lastPos = pos;
            rec->lastRot = rot;
            // Mass, settings, velocities and impulses below are for dynamic bodies only.
            continue;
        }
        if (pos != rec->lastPos || rot != rec->lastRot) {
            // Game code moved it: teleport.
            rec->bt->setWorldTransform(pose);
            // Bullet derives motion from the gap between this pose and the world pose, so both
            // move together and the jump gives no speed.
            rec->bt->setInterpolationWorldTransform(pose);
            rec->lastPos = pos;
            rec->lastRot = rot;
        }
        if (b.mass != rec->appliedMass) {
            btVector3 inertia;
            const float m = std::max(b.mass, kMinMass);
            Inertia(*rec, m, inertia);
            rec->bt->setMassProps(m, inertia);
            // The inertia in world axes depends on the new local values and the rotation, and
            // setMassProps does not refresh it.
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
        // Added straight to the angular velocity, so unlike the torque impulse it does not depend
        // on the inertia.
        if (b.pendingSpin_ != Vec3(0))
            rec->bt->setAngularVelocity(rec->bt->getAngularVelocity() + ToBt(b.pendingSpin_));
        b.pendingImpulse_ = b.pendingAngularImpulse_ = b.pendingSpin_ = Vec3(0);
    }
    // The three watched lists share one index and are rebuilt only after an object was added or
    // removed.
    if (watchedGeneration_ != generation_) {
        watched_.clear();
        watchedTransforms_.clear();
        for (auto& [c, rec] : singles)
            if (rec->obj) {
                // Starts from the stamp of the last placing, so a move made since then still shows
                // as a difference.
                watched_.push_back({rec.get(), rec->lastStamp});
                watchedTransforms_.push_back(&c->GetTransform());
            }
        watchedStamps_.resize(watched_.size());
        watchedGeneration_ = generation_;
    }
    // Fetches the stamps in one call, so a collider that stood still costs one comparison and no
    // pose calculation.
    Transform::WorldStamps(watchedTransforms_, watchedStamps_);
    for (size_t i = 0; i < watched_.size(); ++i) {
        Watched& w = watched_[i];
        if (watchedStamps_[i] == w.stamp) continue;
        PlaceSingle(*w.rec, false);
        w.stamp = w.rec->lastStamp;
    }
}

// Writes dynamic bodies' poses back to their transforms, then velocities and wheel poses for
// kinematic bodies too. Wheels come last because their poses build on the body's new transform.
void BodyRecords::PullFromSimulation() {
    for (auto& [k, rec] : bodies) {
        RigidBody& b = *rec->body;
        if (!rec->kinematic) {
            const btTransform& tr = rec->bt->getWorldTransform();
            const Quat rot = glm::normalize(FromBt(tr.getRotation()));
            // Undoes the centre of mass offset from BuildBody: an unrotated origin at 6 with an
            // offset of 1 gives 5.
            const Vec3 pos = FromBt(tr.getOrigin()) - rot * rec->comLocal;
            Transform& t = b.GetTransform();
            t.SetPositionAndRotation(pos, rot);
            // Read back instead of copied from pos and rot: storing a pose in a transform can
            // round it, and PushToSimulation compares exactly, so a tiny difference would pass for
            // a move by game code.
            t.GetPositionAndRotation(rec->lastPos, rec->lastRot);
        }
        b.velocity_ = FromBt(rec->bt->getLinearVelocity());
        b.angularVelocity_ = FromBt(rec->bt->getAngularVelocity());
        const Transform& bodyTransform = b.GetTransform();
        const Quat bodyRot = bodyTransform.Rotation();
        for (WheelCollider* w : rec->wheels) {
            // The wheel hangs below its centre along the body's down direction, by its extension.
            w->posePosition_ = bodyTransform.ChildPoint(w->GetTransform(), w->center) -
                               bodyRot * axis::Up * w->extension_;
            // Spin is applied about the axle as steering has turned it; the other order would make
            // a steered wheel wobble.
            w->poseRotation_ = bodyRot * AngleAxis(w->steerAngle, axis::Up) *
                               AngleAxis(w->spinDegrees_, axis::Right);
            w->poseValid_ = true;
        }
    }
}

// Marks bodies whose kinematic switch, centre of mass or child placements differ from what their
// record was built with, and tells whether it found one. It rebuilds nothing itself.
bool BodyRecords::CheckBodies() {
    bool any = false;
    for (auto& [k, rec] : bodies) {
        bool changed =
            rec->body->isKinematic != rec->kinematic || rec->body->centerOfMass != rec->comAsSet;
        const SceneObject& bodyObject = rec->body->Object();
        for (size_t i = 0; i < rec->children.size() && !changed; ++i) {
            const Collider* c = rec->children[i];
            // Null slots come from Forget. A collider on the body's own object has no placement
            // relative to the body to compare.
            if (!c || &c->Object() == &bodyObject) continue;
            const Transform& t = c->GetTransform();
            changed = !(BodyRecord::Placement{t.localPosition, t.localRotation, t.localScale} ==
                        rec->childPlacements[i]);
        }
        if (changed) {
            rec->stale = true;
            any = true;
        }
    }
    return any;
}

// Drops the collider's own object at once, but only marks the compounds that hold it, which keep
// the old shape until they are rebuilt.
void BodyRecords::Invalidate(const Collider& c) {
    RemoveSingle(&c);
    for (auto& [k, rec] : bodies)
        if (std::find(rec->children.begin(), rec->children.end(), &c) != rec->children.end())
            rec->stale = true;
}

// For a collider that is going away. Its slots are blanked rather than erased, so the other
// children's indices still match the compound's.
void BodyRecords::Forget(const Collider& c) {
    RemoveSingle(&c);
    for (auto& [k, rec] : bodies)
        // Rebuilt before the next step or query; until then nothing reads the slot.
        std::replace(rec->children.begin(), rec->children.end(), const_cast<Collider*>(&c),
                     static_cast<Collider*>(nullptr));
}

// PullFromSimulation writes through these plain pointers, so a wheel has to leave the lists before
// it goes.
void BodyRecords::Forget(const WheelCollider& w) {
    for (auto& [k, rec] : bodies) std::erase(rec->wheels, &w);
}

// Reports touching pairs to the tracker from the contacts Bullet found in the step. A manifold
// covers two whole objects, so each contact point's child indices are needed to tell which
// colliders of a compound touch.
void BodyRecords::FindTriggerOverlaps(TriggerTracker& tracker) {
    btCollisionDispatcher& dispatcher = bullet_.Dispatcher();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) continue;
        const Collider* last0 = nullptr;
        const Collider* last1 = nullptr;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet also keeps points for shapes that are near but still apart; those have a
            // positive distance.
            if (pt.getDistance() > 0) continue;
            Collider* c0 = ColliderAt(o0, pt.m_index0);
            Collider* c1 = ColliderAt(o1, pt.m_index1);
            // Compares with the previous reported pair only, which spares the tracker the usual
            // run of points between the same two colliders.
            if (!c0 || !c1 || (c0 == last0 && c1 == last1)) continue;
            last0 = c0;
            last1 = c1;
            tracker.Touch({Key(c0), c0, BodyObjectOf(o0)}, {Key(c1), c1, BodyObjectOf(o1)});
        }
    }
}

size_t BodyRecords::ColliderCount() const {
    size_t n = 0;
    for (auto& [k, rec] : bodies) n += rec->children.size();
    // A single without a Bullet object takes no part in collisions and is not counted.
    for (auto& [c, rec] : singles) n += rec->obj ? 1 : 0;
    return n;
}

}  // namespace engine
