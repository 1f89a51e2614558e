#pragma once
// A wheel: a ray-cast suspension with tyre friction, on a child object of a rigid body. The
// object's position is the top of the suspension; the wheel hangs up to `suspensionDistance`
// below it along the body's down axis and heads along the body's forward axis turned by
// `steerAngle` (the wheel object's own rotation plays no part). The physics world simulates it at
// each step and fills in the contact and the wheel's pose, which the visible wheel model copies.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {

class BodyRecords;
class BulletBridge;
class Collider;
class PhysicsWorld;
class RigidBody;
struct BodyRecord;

struct WheelHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec3 forwardDir{0, 0, 1};
    Vec3 sidewaysDir{1, 0, 0};
    float force = 0;         // suspension force, newtons
    float forwardSlip = 0;   // metres per second the tyre slides along its heading
    float sidewaysSlip = 0;  // metres per second it slides sideways
    Ref<Collider> collider;
};

class WheelCollider : public Component {
public:
    ~WheelCollider() override;

    float radius = 0.35f;               // metres
    float mass = 20.0f;                 // kilograms, for the spin of a wheel off the ground
    float suspensionDistance = 0.2f;    // metres of travel
    float suspensionSpring = 35000.0f;  // newtons per metre of compression
    float suspensionDamper = 4500.0f;   // newtons per metre per second
    float forwardFriction = 1.0f;       // grip coefficient along the tyre
    float sidewaysFriction = 1.0f;      // grip coefficient across it
    // Height above the contact at which tyre forces act. Raising it toward the centre of mass
    // takes the roll out of cornering.
    float forceAppPointDistance = 0.0f;
    Vec3 center{0, 0, 0};  // suspension top, in the object's own space

    // Set by the vehicle each step.
    float motorTorque = 0;  // N·m, positive drives forward
    float brakeTorque = 0;  // N·m, never negative
    float steerAngle = 0;   // degrees about the body's up axis, positive turns right

    bool IsGrounded() const { return grounded_; }
    // The contact of the last step; false while the wheel hangs in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is and how it is turned (steer and spin), for its visible model.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    float Rpm() const { return rpm_; }
    // Current travel below the suspension top, metres.
    float Extension() const { return extension_; }
    RigidBody* AttachedRigidBody() const;

    static void Describe(Description<WheelCollider>& d) {
        d.Field("radius", &WheelCollider::radius)
            .Field("mass", &WheelCollider::mass)
            .Field("suspensionDistance", &WheelCollider::suspensionDistance)
            .Field("suspensionSpring", &WheelCollider::suspensionSpring)
            .Field("suspensionDamper", &WheelCollider::suspensionDamper)
            .Field("forwardFriction", &WheelCollider::forwardFriction)
            .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
            .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
            .Field("center", &WheelCollider::center);
    }

protected:
    void Activated() override;
    void Deactivated() override;

private:
    friend class PhysicsWorld;
    friend class BodyRecords;  // writes the pose
    // Writes the contact, travel and spin.
    friend void SimulateWheels(BodyRecord& rec, const BulletBridge& bullet, float dt);
    PhysicsWorld* physics_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_;
    float rpm_ = 0;
    float spinDegrees_ = 0;
    float extension_ = 0;
    float lastCompression_ = 0;
    Vec3 posePosition_{0, 0, 0};
    Quat poseRotation_{1, 0, 0, 0};
    bool poseValid_ = false;
};

}  // namespace engine
