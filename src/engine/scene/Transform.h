#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world placement worked out through the parents on demand.
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }
    Transform* Parent() const;

    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 LossyScale() const;

    Vec3 EulerAngles() const { return engine::EulerAngles(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
    Vec3 LocalEulerAngles() const { return engine::EulerAngles(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Euler(degrees); }

    Vec3 Forward() const { return Rotation() * axis::Forward; }
    Vec3 Right() const { return Rotation() * axis::Right; }
    Vec3 Up() const { return Rotation() * axis::Up; }

    void SetPositionAndRotation(Vec3 position, Quat rotation);
    // Moves by `delta`, in world axes or in the object's own axes.
    void Translate(Vec3 delta, bool worldSpace = false);
    // Turns by Euler angles, about the object's own axes or the world's.
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    // Turns so the forward axis points at `target`.
    void LookAt(Vec3 target, Vec3 up = axis::Up);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const;
    Mat4 LocalToWorld() const;

private:
    SceneObject* owner_;
};

}  // namespace engine
