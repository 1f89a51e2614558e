#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world placement worked out through the parents. The world placement is kept and worked out
// again only when this transform's local placement or a parent's world placement changed: the
// local fields are plain members that any code may write, so a read compares them with the values
// the kept placement was made from rather than relying on every writer to say so.
#include <cstdint>
#include <span>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Aligned so that what a read checks (the parent link, the local fields and what the kept
// placement was made from) sits in two cache lines.
class alignas(64) Transform {
    SceneObject* owner_;
    Transform* parent_ = nullptr;  // the owner's parent's, kept in step by the owner

public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }
    Transform* Parent() const { return parent_; }

    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    Vec3 Position() const { return Vec3(World().matrix[3]); }
    // Both from one read, which checks the parents once rather than twice.
    void GetPositionAndRotation(Vec3& position, Quat& rotation) const {
        const Kept& k = World();
        position = Vec3(k.matrix[3]);
        rotation = k.rotation;
    }
    void SetPosition(Vec3 world);
    Quat Rotation() const { return World().rotation; }
    void SetRotation(Quat world);
    Vec3 LossyScale() const { return World().scale; }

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
    void Rotate(Quat turn, bool worldSpace = false);
    // Turns so the forward axis points at `target`.
    void LookAt(Vec3 target, Vec3 up = axis::Up);

    Vec3 TransformPoint(Vec3 local) const { return Vec3(World().matrix * Vec4(local, 1)); }
    // What `child.Position()` and `child.TransformPoint(local)` give, worked out from this
    // transform's placement without walking the parents again for each child: for code that
    // reads several children of one object every step. Any other transform is read as usual.
    Vec3 ChildPosition(const Transform& child) const;
    Vec3 ChildPoint(const Transform& child, Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const;
    Mat4 LocalToWorld() const { return World().matrix; }

    // Changes whenever the world placement does, and only then (never to a value it had before):
    // a reader that kept the stamp of what it last saw knows whether the object moved since.
    uint64_t WorldStamp() const { return World().stamp; }
    // The stamps of many transforms read in one go (hundreds of resting colliders each step):
    // nothing moves in between, so a parent several of them share is checked once for them all
    // rather than once each. `stamps` is as long as `transforms`.
    static void WorldStamps(std::span<const Transform* const> transforms,
                            std::span<uint64_t> stamps);

private:
    friend class SceneObject;

    struct Local {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Kept {
        // What it was worked out from.
        Local local{};
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0;
        uint64_t stamp = 0;  // 0: never worked out
        Mat4 matrix{1.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    const Kept& World() const;
    // The local placement as a matrix, as the kept one is made from it.
    static Mat4 LocalMatrix(const Local& local);
    // Checks the kept placement against the local fields and the parent's (already checked)
    // placement, and works it out again when either changed.
    const Kept& Refresh(const Kept* up) const;

    mutable Kept kept_;
};

}  // namespace engine
