/*
 * Works out world placement by walking up the parent chain on each call, so nothing is cached and
 * a moved ancestor shows at once. The setters go the other way: they bring a world value into the
 * parent's space and store only the local field. For a root, local and world values are the same.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

Transform* Transform::Parent() const {
    SceneObject* p = owner_->Parent();
    return p ? &p->transform : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? p->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
    const Transform* p = Parent();
    // World rotation is parent times local, so the parent's inverse times the world value leaves
    // the local part. Normalizing keeps rounding error from building up over repeated turns.
    localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? p->LossyScale() * localScale : localScale;
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
    Quat turn = Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(turn * Rotation());
    else
        localRotation = glm::normalize(localRotation * turn);
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localPosition + localRotation * (localScale * local);
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* parent = Parent();
    Vec3 p = parent ? parent->InverseTransformPoint(world) : world;
    Vec3 s = localScale;
    Vec3 q = glm::inverse(localRotation) * (p - localPosition);
    // Scale is undone last, the reverse of TransformPoint. Unrotated, with position 1 and scale 2
    // on x, 5 becomes (5 - 1) / 2 = 2. An axis scaled to zero gives 0.
    return {s.x != 0 ? q.x / s.x : 0, s.y != 0 ? q.y / s.y : 0, s.z != 0 ? q.z / s.z : 0};
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
    return glm::inverse(Rotation()) * world;
}

Mat4 Transform::LocalToWorld() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
             glm::scale(Mat4(1.0f), localScale);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorld() * m : m;
}

}  // namespace engine
