/*
 * Reduces every push on a body to three running sums: linear impulse, angular impulse and added
 * spin. ToImpulse does the conversion for forces, using the world's fixed time step, and AddTorque
 * does its own. Velocity setters overwrite the stored value and raise a flag beside it.
 * Registration with the physics world follows activation.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

RigidBody::~RigidBody() {
    if (physics_) physics_->Forget(*this);
}

void RigidBody::Activated() {
    PhysicsWorld::Of(GetWorld()).Register(*this);
}
void RigidBody::Deactivated() {
    if (physics_) physics_->Unregister(*this);
}

void RigidBody::SetVelocity(Vec3 v) {
    velocity_ = v;
    velocitySet_ = true;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    angularVelocitySet_ = true;
}

Vec3 RigidBody::WorldCenterOfMass() const {
    return GetTransform().TransformPoint(centerOfMass);
}

Vec3 RigidBody::PointVelocity(Vec3 worldPoint) const {
    // A body at rest spinning at 2 rad/s about +y moves a point 1 m along +x from its centre of
    // mass at (0, 0, -2).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - WorldCenterOfMass());
}

// With a step of 0.02 s, a Force of 100 gives an impulse of 2; a VelocityChange of 3 on a mass of
// 10 gives 30.
Vec3 RigidBody::ToImpulse(Vec3 force, ForceMode mode) const {
    const float dt = float(GetWorld().GetTime().fixedDeltaTime);
    switch (mode) {
        case ForceMode::Force:
            return force * dt;
        case ForceMode::Impulse:
            return force;
        case ForceMode::VelocityChange:
            return force * mass;
        case ForceMode::Acceleration:
            return force * mass * dt;
    }
    return force;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    pendingImpulse_ += ToImpulse(force, mode);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    Vec3 j = ToImpulse(force, mode);
    pendingImpulse_ += j;
    // The lever arm starts at the centre of mass, so a force whose line passes through it adds no
    // turn.
    pendingAngularImpulse_ += glm::cross(worldPoint - WorldCenterOfMass(), j);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    const float dt = float(GetWorld().GetTime().fixedDeltaTime);
    switch (mode) {
        case ForceMode::Force:
            pendingAngularImpulse_ += torque * dt;
            break;
        case ForceMode::Impulse:
            pendingAngularImpulse_ += torque;
            break;
        // Whatever the inertia: a change of angular velocity, applied as such.
        case ForceMode::VelocityChange:
            pendingSpin_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingSpin_ += torque * dt;
            break;
    }
}

DS_REGISTER_COMPONENT(RigidBody);

}  // namespace engine
