#pragma once
// The physics of one world, over Bullet: rigid bodies, colliders, trigger reports, wheels, ray
// and sphere casts. Made on first use (`PhysicsWorld::Of(world)`); it registers itself as the
// world's physics stepper. Bullet stays inside the .cpp files of physics/: the Bullet bridge, the
// shape store, the body records, the ray queries, the sphere casts and the wheel simulation.
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class RigidBody;
class WheelCollider;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr uint32_t LayerBit(int layer) {
    return 1u << layer;
}

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;
    Ref<RigidBody> rigidBody;  // empty for a static collider
};

// Whether a query sees triggers: as `queriesHitTriggers` says, never, or always.
enum class TriggerQuery { UseGlobal, Ignore, Collide };

class PhysicsWorld : public PhysicsStepper {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(World& world) { return world.Service<PhysicsWorld>(); }

    // Steps the simulation by `dt`, writes poses back and sends the trigger reports.
    void Step(double dt) override;

    Vec3 Gravity() const;
    void SetGravity(Vec3 g);

    // Whether trigger colliders stop ray casts. One setting for the whole game.
    bool queriesHitTriggers = true;

    // Nearest hit along `direction` within `maxDistance`, against colliders on the layers of
    // `layerMask`. The ignore-ray-cast layer is left out by default.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t layerMask = kDefaultRaycastLayers) const;
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                 uint32_t layerMask = kDefaultRaycastLayers) const;
    // Whether any of several rays of one direction close to one another (a car's bumper rays)
    // hits, each from its origin within its own distance: what Raycast says for each, from one
    // search of the world for them all. The two spans are as long as each other.
    bool RaycastAny(std::span<const Vec3> origins, std::span<const float> maxDistances,
                    Vec3 direction, uint32_t layerMask = kDefaultRaycastLayers) const;
    // Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = kDefaultRaycastLayers) const;

    // The nearest collider a sphere of `radius` meets moved from `origin` along `direction`
    // within `maxDistance`; `hit.distance` is how far its centre got. Nothing of `ignore` is
    // met (a camera sweeps from inside its own vehicle).
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                    uint32_t layerMask = kDefaultRaycastLayers,
                    TriggerQuery triggers = TriggerQuery::UseGlobal,
                    const RigidBody* ignore = nullptr) const;

    // Layer names are project settings; the game looks some layers up by name.
    void SetLayerName(int layer, std::string name);
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;

    // Bodies and colliders in the simulation, for tests and the profiler.
    size_t BodyCount() const;
    size_t ColliderCount() const;

    // Components call these from their activation hooks.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void Register(WheelCollider& w);
    void Unregister(WheelCollider& w);
    // A registered collider's shape, offset or trigger flag changed: build it again.
    void ShapeChanged(Collider& c);
    // From a destructor: drop it without running any game code.
    void Forget(Collider& c);
    void Forget(RigidBody& b);
    void Forget(WheelCollider& w);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    World& world_;
    std::string layerNames_[32];
};

}  // namespace engine
