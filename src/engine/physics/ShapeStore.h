#pragma once
// Collision shapes for colliders, made once per distinct shape and shared: every crate of the
// same size, every wheel arch of a fleet of the same car, points at one Bullet shape. A shape
// lives as long as some record holds it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

class btCollisionShape;

namespace engine {

class ShapeStore {
public:
    ShapeStore();
    ~ShapeStore();
    ShapeStore(const ShapeStore&) = delete;
    ShapeStore& operator=(const ShapeStore&) = delete;

    // The shape of `shape` under the object's absolute `scale`; empty when there is nothing to
    // collide with (a mesh without a whole triangle).
    std::shared_ptr<btCollisionShape> Get(const ColliderShape& shape, Vec3 scale);

    // Distinct shapes alive now.
    size_t LiveCount() const;

private:
    // What tells two shapes apart: kind and Bullet's own dimensions, or the scaled triangles.
    // Numbers are kept as their bits, so any value (a NaN from bad scene data too) orders.
    struct Key {
        int kind = 0;
        std::array<uint32_t, 3> dims{};
        std::vector<uint32_t> points;
        std::vector<int> triangles;
        auto operator<=>(const Key&) const = default;
    };
    std::shared_ptr<btCollisionShape> Find(const Key& key) const;
    void Keep(Key key, const std::shared_ptr<btCollisionShape>& shape);

    std::map<Key, std::weak_ptr<btCollisionShape>> shapes_;
    size_t sweepAt_ = 64;  // entries at which expired ones are dropped next
};

}  // namespace engine
