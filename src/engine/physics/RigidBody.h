#pragma once
// A simulated body. It moves its scene object (and the objects under it) and carries every
// solid collider on that object and below it that has no rigid body of its own.
//
// The body only records what game code asks for; the physics world applies it at the next step
// and writes the simulated pose and velocities back after the step.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, spread over one physics step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
    Acceleration,    // metres per second squared over one step, whatever the mass
};

class RigidBody : public Component {
public:
    ~RigidBody() override;

    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;    // moved by its transform only; pushes others, is never pushed
    Vec3 centerOfMass{0, 0, 0};  // in the object's own space

    // World-space velocities; angular velocity in radians per second.
    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 w);
    // Velocity of a world point moving with the body.
    Vec3 PointVelocity(Vec3 worldPoint) const;
    Vec3 WorldCenterOfMass() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddImpulse(Vec3 impulse) { AddForce(impulse, ForceMode::Impulse); }
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Torque in N·m (Force), N·m·s (Impulse), or a change of angular velocity in radians per
    // second (VelocityChange) or per second squared (Acceleration), about world axes.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    static void Describe(Description<RigidBody>& d) {
        d.Part(PhysicsPart::Body)
            .Field("mass", &RigidBody::mass)
            .Field("drag", &RigidBody::drag)
            .Field("angularDrag", &RigidBody::angularDrag)
            .Field("useGravity", &RigidBody::useGravity)
            .Field("isKinematic", &RigidBody::isKinematic)
            .Field("centerOfMass", &RigidBody::centerOfMass);
    }

protected:
    void Activated() override;
    void Deactivated() override;

private:
    friend class PhysicsWorld;
    friend class BodyRecords;  // applies what game code asked for and writes the results back
    // Turns a force of `mode` into the impulse it gives over one step.
    Vec3 ToImpulse(Vec3 force, ForceMode mode) const;

    PhysicsWorld* physics_ = nullptr;
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    bool velocitySet_ = false, angularVelocitySet_ = false;
    Vec3 pendingImpulse_{0, 0, 0};
    Vec3 pendingAngularImpulse_{0, 0, 0};
    Vec3 pendingSpin_{0, 0, 0};  // angular velocity to add, radians per second
};

}  // namespace engine
