#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// One count for every transform of every world, so a stamp is never handed out twice: a new
// object made where a destroyed parent lived cannot pass for it.
std::atomic<uint64_t> stamps{0};

}  // namespace

const Transform::Kept& Transform::World() const {
    // Ancestors first, from the root down, without recursion for the usual depths.
    constexpr int kChain = 16;
    const Transform* chain[kChain];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kChain; t = t->parent_) {
        // The check reads the second cache line too; ask for it while the walk goes on.
        __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
        chain[n++] = t;
    }
    const Kept* up = t ? &t->World() : nullptr;
    while (n > 0) up = &chain[--n]->Refresh(up);
    return *up;
}

const Transform::Kept& Transform::Refresh(const Kept* up) const {
    const uint64_t upStamp = up ? up->stamp : 0;
    const Local now{localPosition, localRotation, localScale};
    static_assert(sizeof(Local) == 10 * sizeof(float), "compared as bytes");
    // Bytes, not values: a NaN written into a field still counts as a change.
    if (kept_.stamp != 0 && kept_.parent == parent_ && kept_.parentStamp == upStamp &&
        std::memcmp(&now, &kept_.local, sizeof(Local)) == 0)
        return kept_;
    const Mat4 m = LocalMatrix(now);
    if (up) {
        kept_.matrix = up->matrix * m;
        kept_.rotation = up->rotation * localRotation;
        kept_.scale = up->scale * localScale;
    } else {
        kept_.matrix = m;
        kept_.rotation = localRotation;
        kept_.scale = localScale;
    }
    kept_.local = now;
    kept_.parent = parent_;
    kept_.parentStamp = upStamp;
    kept_.stamp = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    return kept_;
}

void Transform::WorldStamps(std::span<const Transform* const> transforms,
                            std::span<uint64_t> stamps) {
    // Parents already checked in this call, by a few bits of their address.
    struct Checked {
        const Transform* parent = nullptr;
        const Kept* kept = nullptr;
    };
    constexpr size_t kSlots = 64, kAhead = 4;
    Checked checked[kSlots];
    const size_t n = std::min(transforms.size(), stamps.size());
    for (size_t i = 0; i < n; ++i) {
        // Most of these were not touched since the last call and have left the cache.
        if (i + kAhead < n) {
            const char* ahead = reinterpret_cast<const char*>(transforms[i + kAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        const Transform* t = transforms[i];
        const Transform* parent = t->parent_;
        if (!parent) {
            stamps[i] = t->World().stamp;
            continue;
        }
        Checked& slot =
            checked[(reinterpret_cast<uintptr_t>(parent) / alignof(Transform)) % kSlots];
        if (slot.parent != parent) {
            slot.parent = parent;
            slot.kept = &parent->World();
        }
        stamps[i] = t->Refresh(slot.kept).stamp;
    }
}

Mat4 Transform::LocalMatrix(const Local& local) {
    const glm::mat3 r = glm::mat3_cast(local.rotation);
    return Mat4(Vec4(r[0] * local.scale.x, 0), Vec4(r[1] * local.scale.y, 0),
                Vec4(r[2] * local.scale.z, 0), Vec4(local.position, 1));
}

// The same products as the child's own read makes, so the numbers agree to the bit.
Vec3 Transform::ChildPosition(const Transform& child) const {
    if (child.parent_ != this) return child.Position();
    const Mat4 m = LocalMatrix({child.localPosition, child.localRotation, child.localScale});
    return Vec3((World().matrix * m)[3]);
}

Vec3 Transform::ChildPoint(const Transform& child, Vec3 local) const {
    if (child.parent_ != this) return child.TransformPoint(local);
    const Mat4 m = LocalMatrix({child.localPosition, child.localRotation, child.localScale});
    return Vec3((World().matrix * m) * Vec4(local, 1));
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
    const Transform* p = Parent();
    // World rotation is parent times local, so the parent's inverse times the world value leaves
    // the local part. Normalizing keeps rounding error from building up over repeated turns.
    localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
    Rotate(Euler(eulerDegrees), worldSpace);
}

void Transform::Rotate(Quat turn, bool worldSpace) {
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

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undone level by level rather than through an inverted matrix, which loses precision.
    const Transform* parent = Parent();
    Vec3 p = parent ? parent->InverseTransformPoint(world) : world;
    Vec3 q = p - localPosition;
    // Most parents (folders of objects) neither turn nor scale. Turning by the unit rotation
    // and dividing by one give back any finite number but zero to the bit (a zero may come back
    // with the other sign), so such a level skips the divisions.
    static constexpr Quat kUnit{1, 0, 0, 0};
    static constexpr Vec3 kOne{1, 1, 1};
    if (std::memcmp(&localRotation, &kUnit, sizeof(Quat)) == 0 &&
        std::memcmp(&localScale, &kOne, sizeof(Vec3)) == 0 && q.x != 0 && q.y != 0 && q.z != 0 &&
        std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
        return q;
    Vec3 s = localScale;
    q = glm::inverse(localRotation) * q;
    return {s.x != 0 ? q.x / s.x : 0, s.y != 0 ? q.y / s.y : 0, s.z != 0 ? q.z / s.z : 0};
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
    return glm::inverse(Rotation()) * world;
}

}  // namespace engine
