#pragma once
// Base of every collider: a shape on a scene object that either blocks (a solid) or only reports
// overlaps (a trigger). The physics world builds the simulation shapes from what the collider
// says here; the collider itself never touches the simulation.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

// What the physics world needs to build a shape, in the collider object's own space and before
// the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};  // box: full extents
    float radius = 0.5f;
    float height = 2.0f;         // capsule: end to end, caps included
    int axis = 1;                // capsule: 0 x, 1 y, 2 z
    std::vector<Vec3> vertices;  // mesh
    std::vector<int> triangles;  // mesh: three vertex indices per triangle
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;  // reports enter/stay/leave and blocks nothing
    Vec3 center{0, 0, 0};    // shape offset in the object's own space

    virtual ColliderShape Shape() const = 0;

    // The nearest active rigid body on this object or above it; nullptr for a static collider.
    RigidBody* AttachedRigidBody() const;

    // The simulation takes a collider's shape when it becomes active. Call this after changing
    // its size, centre, trigger flag or its object's scale later on.
    void ShapeChanged();

protected:
    template <class T>
    static void DescribeCollider(Description<T>& d) {
        d.Part(PhysicsPart::Collider)
            .Field("isTrigger", &Collider::isTrigger)
            .Field("center", &Collider::center);
    }
    void Activated() override;
    void Deactivated() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;  // set while registered; the service outlives objects
};

}  // namespace engine
