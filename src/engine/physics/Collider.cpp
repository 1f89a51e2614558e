/*
 * Passes a collider's activation, deactivation, shape changes and destruction to the physics
 * world, through a pointer set only while it is registered.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Collider::~Collider() {
    if (physics_) physics_->Forget(*this);
}

void Collider::Activated() {
    PhysicsWorld::Of(GetWorld()).Register(*this);
}

void Collider::Deactivated() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (physics_) physics_->ShapeChanged(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
    // An inactive body is passed over in favour of one higher up.
    for (SceneObject* o = &Object(); o; o = o->Parent())
        if (RigidBody* b = o->GetComponent<RigidBody>())
            if (b->IsActiveAndEnabled()) return b;
    return nullptr;
}

}  // namespace engine
