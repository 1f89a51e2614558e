/*
 * Holds the registered colliders, bodies and wheels, and answers steps and queries through Bullet
 * records made from them. Registering only notes the component and sets a dirty flag; the next
 * step, cast or count rebuilds what has changed. Removal takes the component's records away at
 * once, since the records hold plain pointers to components. A step rebuilds, pushes state to
 * Bullet, runs the wheels, steps Bullet, pulls the results back and only then sends trigger
 * reports, so game hooks run after the simulation is done.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/physics/BodyRecords.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerIndex.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeStore.h"
#include "engine/physics/SphereCast.h"
#include "engine/physics/TriggerTracker.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelSimulation.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Creation order is the same from run to run, while an order by address would not be.
uint64_t Key(const Component* c) {
    return c->CreationIndex();
}

}  // namespace

struct PhysicsWorld::Impl {
    World& world;
    // In this order: the records go before the shapes they hold and the Bullet world they sit in.
    BulletBridge bullet;
    ShapeStore shapes;
    BodyRecords records{bullet, shapes};
    TriggerTracker triggers;
    LayerIndex layers;   // brought up to date by the queries that use it
    // Goes to the layer index with each ray cast that uses its tree.
    uint64_t steps = 0;  // Bullet moves the broadphase boxes in a step

    // Registered components by creation index, so every pass runs in a repeatable order.
    std::map<uint64_t, Collider*> colliders;
    std::map<uint64_t, RigidBody*> bodies;
    std::map<uint64_t, WheelCollider*> wheels;
    // Set by each change to the maps below and by a changed shape; RebuildNow clears it.
    bool dirty = false;
    // Meshes already logged as blocking nothing, so that later rebuilds stay quiet about them.
    std::set<uint64_t> warnedMeshes;

    explicit Impl(World& w) : world(w) { bullet.SetPairFilter(&PairFilter()); }

    // Looks on the object itself first, then up through its parents. A body that is not registered
    // is passed over, so a collider below it goes to the next registered body up, or to none.
    RigidBody* RegisteredBodyOf(const SceneObject& from) const {
        for (const SceneObject* o = &from; o; o = o->Parent())
            for (RigidBody* b : o->GetComponents<RigidBody>())
                if (bodies.count(Key(b))) return b;
        return nullptr;
    }

    // Brings the records in line with what is registered. Runs when something was added or
    // removed, before a step or a query.
    void Rebuild() {
        if (dirty) RebuildNow();
    }
    void RebuildNow() {
        dirty = false;
        // Each collider ends in one of three ways: carried as part of its body, on its own, or
        // left out. Example: a kinematic body with a box, a mesh and a trigger carries the box and
        // the mesh, while the trigger goes to `own` paired with that body. Once the body is no
        // longer kinematic, the mesh is left out.
        std::map<uint64_t, std::vector<Collider*>> carried;
        // The body is the one the collider follows; null when no registered body is above it.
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
                // Being in neither list also ends an earlier record: a single one is removed
                // below, and a body that carried the mesh is built again because its list differs.
                continue;
            } else
                own.emplace_back(c, b);
        }
        for (auto& [k, b] : bodies) {
            auto it = records.bodies.find(k);
            // Makes an empty list for a body without colliders, so it gets a record too. Lists
            // fill in creation order, so the same set of colliders compares equal and the body is
            // not built again.
            std::vector<Collider*>& want = carried[k];
            if (it == records.bodies.end() || it->second->children != want ||
                it->second->kinematic != b->isKinematic || it->second->stale)
                records.BuildBody(b, want);
        }
        // Only the presence of a key counts; the value is not read.
        std::unordered_map<Collider*, bool> keepSingle;
        for (auto& [c, b] : own) {
            keepSingle[c] = true;
            auto it = records.singles.find(c);
            if (it == records.singles.end() || it->second->follows != b) records.BuildSingle(c, b);
        }
        // Gathered first, so that `records.singles` does not change while it is walked.
        std::vector<Collider*> gone;
        for (auto& [c, rec] : records.singles)
            if (!keepSingle.count(c)) gone.push_back(c);
        for (Collider* c : gone) records.RemoveSingle(c);
        // Wheel lists are filled from scratch each time. A wheel with no registered body above it
        // lands in no list, so Step does not simulate it.
        for (auto& [k, rec] : records.bodies) rec->wheels.clear();
        for (auto& [k, w] : wheels)
            if (RigidBody* b = RegisteredBodyOf(w->Object()))
                if (auto it = records.bodies.find(Key(b)); it != records.bodies.end())
                    it->second->wheels.push_back(w);
    }

    // ---- Trigger reports

    using Hook = void (Component::*)(Collider&);

    void Tell(SceneObject* receiver, Collider& other, Hook hook, const char* name) {
        if (!receiver || !receiver->IsAlive() || !receiver->ActiveInHierarchy()) return;
        // The components as they are now: a hook may add more. Plain pointers hold: one that a
        // hook destroys reads as dead, and its memory stays until the end of the frame. Most
        // objects carry a few, so no allocation for them; this runs for every overlap each step.
        const auto& components = receiver->Components();
        const size_t n = components.size();
        Component* few[16];
        std::vector<Component*> many;
        Component** targets = few;
        // Up to 16 components fit the array on the stack; a 17th moves them all to the vector.
        if (n > std::size(few)) {
            many.resize(n);
            targets = many.data();
        }
        for (size_t i = 0; i < n; ++i) targets[i] = components[i].get();
        for (size_t i = 0; i < n; ++i) {
            Component* c = targets[i];
            // Asked again before each call, because the hook just run may have destroyed or
            // disabled any of these.
            if (!c->IsAlive() || !c->Enabled() || !other.IsAlive() ||
                !receiver->ActiveInHierarchy())
                continue;
            world.Guard(*c, name, [&] { (c->*hook)(other); });
        }
    }

    // Tells both sides, and on each side the collider's object and then its body's object if that
    // is another one. Example: a box on a child of a car enters a gate's trigger. The gate hears
    // of the box; the child and the car each hear of the trigger. With box and body on one object,
    // that object hears it once.
    void Report(const TriggerPair& p, Hook hook, const char* name) {
        Collider* a = p.a.collider.Get();
        Collider* b = p.b.collider.Get();
        if (!a || !b) return;
        SceneObject* objA = &a->Object();
        SceneObject* objB = &b->Object();
        SceneObject* bodyA = p.a.body.Get();
        SceneObject* bodyB = p.b.body.Get();
        Tell(objA, *b, hook, name);
        if (bodyA && bodyA != objA) Tell(bodyA, *b, hook, name);
        // The hooks of the first side may have destroyed either collider.
        if (!a->IsAlive() || !b->IsAlive()) return;
        Tell(objB, *a, hook, name);
        if (bodyB && bodyB != objB) Tell(bodyB, *a, hook, name);
    }

    void SendTriggerReports() {
        records.FindTriggerOverlaps(triggers);
        const TriggerTracker::Changes changes = triggers.EndStep();
        for (const TriggerPair& p : changes.entered)
            Report(p, &Component::TriggerEnter, "TriggerEnter");
        for (const TriggerPair& p : changes.stayed)
            Report(p, &Component::TriggerStay, "TriggerStay");
        for (const TriggerPair& p : changes.left)
            Report(p, &Component::TriggerLeave, "TriggerLeave");
    }

    // Leaves the trigger pairs to the callers: Unregister reports them as left, Forget drops them
    // silently.
    void ForgetCollider(Collider& c) {
        colliders.erase(Key(&c));
        warnedMeshes.erase(Key(&c));  // creation indices never come back
        records.Forget(c);
        dirty = true;
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)), world_(world) {
    world.SetPhysics(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Another stepper may have taken the place since; that one stays.
    if (world_.Physics() == this) world_.SetPhysics(nullptr);
    // Components that outlive the service must not call back into it.
    for (auto& [k, c] : impl_->colliders) c->physics_ = nullptr;
    for (auto& [k, b] : impl_->bodies) b->physics_ = nullptr;
    for (auto& [k, w] : impl_->wheels) w->physics_ = nullptr;
}

void PhysicsWorld::Step(double dt) {
    Impl& m = *impl_;
    if (m.records.CheckBodies()) m.dirty = true;
    m.Rebuild();
    m.records.PushToSimulation();
    for (auto& [k, rec] : m.records.bodies) SimulateWheels(*rec, m.bullet, float(dt));
    m.bullet.Step(float(dt));
    // Counted before the reports go out, so a ray cast from a trigger hook already passes the new
    // count.
    ++m.steps;
    m.records.PullFromSimulation();
    m.SendTriggerReports();
}

Vec3 PhysicsWorld::Gravity() const {
    return impl_->bullet.Gravity();
}

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->bullet.SetGravity(g);
    impl_->records.ApplySettings();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask) const {
    // A const query can rebuild, since constness does not reach through `impl_`. Without this,
    // colliders registered since the last step would be missed. On a miss `hit` keeps its old
    // contents.
    impl_->Rebuild();
    return CastRay(impl_->bullet, origin, direction, maxDistance,
                   {layerMask, queriesHitTriggers, nullptr}, &hit,
                   impl_->layers.Tree(layerMask, impl_->records, impl_->steps));
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                           uint32_t layerMask) const {
    impl_->Rebuild();
    return CastRay(impl_->bullet, origin, direction, maxDistance,
                   {layerMask, queriesHitTriggers, nullptr}, nullptr,
                   impl_->layers.Tree(layerMask, impl_->records, impl_->steps));
}

bool PhysicsWorld::RaycastAny(std::span<const Vec3> origins, std::span<const float> maxDistances,
                              Vec3 direction, uint32_t layerMask) const {
    impl_->Rebuild();
    // Keeps its memory between calls. Clearing before resizing makes every entry new, so no
    // `found` is left from the last call.
    thread_local std::vector<RayCast> rays;
    rays.clear();
    // With spans of unequal length the extra entries are ignored: 3 origins and 2 distances cast 2
    // rays.
    rays.resize(std::min(origins.size(), maxDistances.size()));
    for (size_t i = 0; i < rays.size(); ++i) {
        rays[i].origin = origins[i];
        rays[i].maxDistance = maxDistances[i];
    }
    CastRays(impl_->bullet, direction, {layerMask, queriesHitTriggers, nullptr}, rays,
             impl_->layers.Tree(layerMask, impl_->records, impl_->steps));
    for (const RayCast& r : rays)
        if (r.found) return true;
    return false;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask) const {
    // Takes no layer tree: this one goes through Bullet's whole world and filters by layer there.
    impl_->Rebuild();
    return CastRayAll(impl_->bullet, origin, direction, maxDistance,
                      {layerMask, queriesHitTriggers, nullptr});
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, TriggerQuery triggers,
                              const RigidBody* ignore) const {
    impl_->Rebuild();
    const bool hitTriggers = triggers == TriggerQuery::UseGlobal
                                 ? queriesHitTriggers
                                 : triggers == TriggerQuery::Collide;
    return CastSphere(impl_->bullet, origin, radius, direction, maxDistance,
                      {layerMask, hitTriggers, ignore}, &hit);
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layerNames_[layer] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    // If two layers share a name, the lower number wins.
    for (int i = 0; i < 32; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

size_t PhysicsWorld::BodyCount() const {
    // Counts bodies registered since the last step too, and those without colliders.
    impl_->Rebuild();
    return impl_->records.bodies.size();
}

size_t PhysicsWorld::ColliderCount() const {
    impl_->Rebuild();
    return impl_->records.ColliderCount();
}

void PhysicsWorld::Register(Collider& c) {
    c.physics_ = this;
    impl_->colliders[Key(&c)] = &c;
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    // Out of the maps and records before any hook runs, so a query made from a hook no longer
    // meets this collider.
    impl_->ForgetCollider(c);
    c.physics_ = nullptr;
    // Whoever still overlaps a collider that left the scene hears it leave now.
    for (const TriggerPair& p : impl_->triggers.Drop(Key(&c)))
        impl_->Report(p, &Component::TriggerLeave, "TriggerLeave");
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    // An unregistered collider has nothing to renew; its shape is read when it is registered and
    // rebuilt.
    if (!impl_->colliders.count(Key(&c))) return;
    impl_->records.Invalidate(c);
    impl_->dirty = true;
}

void PhysicsWorld::Forget(Collider& c) {
    impl_->ForgetCollider(c);
    // The returned pairs are thrown away, so no hook runs.
    impl_->triggers.Drop(Key(&c));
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
    // Must happen here: RebuildNow walks the registered bodies only and would never remove this
    // record. The colliders it carried find their next body, or stand alone, in the next rebuild.
    impl_->records.RemoveBody(&b);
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
    // The body's record lists wheels by plain pointer, and that list is not refilled until the
    // next rebuild.
    impl_->records.Forget(w);
    impl_->dirty = true;
    w.physics_ = nullptr;
}

}  // namespace engine
