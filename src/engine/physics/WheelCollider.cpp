/*
 * Ties a wheel to the physics world while it is active and answers queries from what the
 * simulation last stored in it. No forces are worked out here. Until a first pose is stored, one
 * is derived from the body's rotation and the suspension settings.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

WheelCollider::~WheelCollider() {
    if (physics_) physics_->Forget(*this);
}

void WheelCollider::Activated() {
    PhysicsWorld::Of(GetWorld()).Register(*this);
}

void WheelCollider::Deactivated() {
    if (physics_) physics_->Unregister(*this);
    // Otherwise GetGroundHit would go on returning the old contact after the wheel is switched
    // off.
    grounded_ = false;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (poseValid_) {
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    // Not simulated yet: hanging at full travel, straight ahead.
    const Transform& t = GetTransform();
    const RigidBody* body = AttachedRigidBody();
    rotation = body ? body->GetTransform().Rotation() : t.Rotation();
    position = t.TransformPoint(center) - rotation * axis::Up * suspensionDistance;
}

RigidBody* WheelCollider::AttachedRigidBody() const {
    // Starts at the wheel's own object; an inactive body is passed over for one further up.
    for (SceneObject* o = &Object(); o; o = o->Parent())
        if (RigidBody* b = o->GetComponent<RigidBody>())
            if (b->IsActiveAndEnabled()) return b;
    return nullptr;
}

DS_REGISTER_COMPONENT(WheelCollider);

}  // namespace engine
