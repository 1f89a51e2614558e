#pragma once
// What the simulation holds for our components: one record per rigid body (a Bullet body with
// the compound of the solid colliders it carries, and its wheels) and one per collider that is a
// collision object of its own (a static collider, or a trigger riding on a body). The records
// move what game code asked for into the simulation before a step and the simulated poses and
// velocities back after it.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
struct btOverlapFilterCallback;

namespace engine {

class BulletBridge;
class Collider;
class RigidBody;
class ShapeStore;
class Transform;
class TriggerTracker;
class WheelCollider;

struct BodyRecord {
    BodyRecord();
    ~BodyRecord();

    RigidBody* body = nullptr;
    std::vector<std::shared_ptr<btCollisionShape>> shapes;  // the compound's children's
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> bt;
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

struct SingleRecord {
    SingleRecord();
    ~SingleRecord();

    Collider* collider = nullptr;
    RigidBody* follows = nullptr;  // the body a trigger rides on; nullptr when static
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> obj;  // empty when the shape has nothing to collide with
    Vec3 lastPos{0, 0, 0};
    Quat lastRot{1, 0, 0, 0};
    uint64_t lastStamp = 0;  // the object's world stamp when it was last placed
};

// Whose a Bullet collision object is: one of the two is set for every object we made.
struct Owner {
    BodyRecord* body = nullptr;
    SingleRecord* single = nullptr;
};
Owner OwnerOf(const btCollisionObject* o);
// The collider of child `childIndex` of a body's compound, or a single's collider.
Collider* ColliderAt(const btCollisionObject* o, int childIndex);

// Solids collide when one of them moves; trigger pairs are only watched when a rigid body takes
// part, and a body's own triggers never watch the body itself.
btOverlapFilterCallback& PairFilter();

class BodyRecords {
public:
    BodyRecords(BulletBridge& bullet, ShapeStore& shapes);
    ~BodyRecords();
    BodyRecords(const BodyRecords&) = delete;
    BodyRecords& operator=(const BodyRecords&) = delete;

    // By the body's creation index, so every pass runs in a repeatable order.
    std::map<uint64_t, std::unique_ptr<BodyRecord>> bodies;
    std::unordered_map<Collider*, std::unique_ptr<SingleRecord>> singles;

    // Builds `b`'s record (again) carrying `children`; a rebuilt body keeps its velocities.
    void BuildBody(RigidBody* b, const std::vector<Collider*>& children);
    void RemoveBody(const RigidBody* b);
    void BuildSingle(Collider* c, RigidBody* follows);
    void RemoveSingle(const Collider* c);

    // Moved transforms, mass, damping, gravity, velocities and impulses into the simulation.
    void PushToSimulation();
    // Poses and velocities back to the objects, and the wheels' poses after them.
    void PullFromSimulation();
    // Damping and gravity of every body again (the world's gravity changed).
    void ApplySettings();

    // Marks bodies to be built again whose kind or centre of mass changed, or whose colliders on
    // child objects were moved against the body. True when any was.
    bool CheckBodies();
    // `c` changed shape: its single goes, the bodies carrying it are built again.
    void Invalidate(const Collider& c);
    // `c` is gone: nothing may point at it until the bodies carrying it are rebuilt.
    void Forget(const Collider& c);
    void Forget(const WheelCollider& w);

    // The step's trigger overlaps, from Bullet's contact manifolds.
    void FindTriggerOverlaps(TriggerTracker& tracker);

    size_t ColliderCount() const;
    // Changes whenever a Bullet object is made or removed.
    uint64_t Generation() const { return generation_; }

private:
    void ApplySettings(BodyRecord& rec);
    void PlaceSingle(SingleRecord& rec, bool force);

    BulletBridge& bullet_;
    ShapeStore& shapes_;
    uint64_t generation_ = 0;
    // The singles in the map's order, each with the stamp it was placed at, and their
    // transforms side by side: checking hundreds of resting colliders every step then touches
    // little more than their transforms. Made again when the map changed.
    struct Watched {
        SingleRecord* rec;
        uint64_t stamp;
    };
    std::vector<Watched> watched_;
    std::vector<const Transform*> watchedTransforms_;
    std::vector<uint64_t> watchedStamps_;  // this step's
    uint64_t watchedGeneration_ = ~uint64_t(0);
};

}  // namespace engine
