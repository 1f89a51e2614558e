/*
 * Turns a collider's description and scale into a shared Bullet shape. Get first boils the request
 * down to a Key holding the final, scaled dimensions, so different descriptions that come to the
 * same shape share one. Find looks the key up, and on a miss the shape is built from the key
 * itself and recorded by Keep. The map holds weak pointers, so callers own the shapes and expired
 * entries stay until a sweep.
 */
#include "engine/physics/ShapeStore.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {

// Scene data may say anything; no shape is thinner than a millimetre.
constexpr float kMinExtent = 1e-3f;  // m

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
float Real(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The capsule's axis is part of the kind, so equal capsules along different axes get different
// keys.
enum Kind { kBox, kSphere, kCapsuleX, kCapsuleY, kCapsuleZ, kMesh };

}  // namespace

ShapeStore::ShapeStore() = default;
ShapeStore::~ShapeStore() = default;

std::shared_ptr<btCollisionShape> ShapeStore::Get(const ColliderShape& s, Vec3 scale) {
    Key key;
    // A sphere or a capsule's round section cannot be stretched unevenly, so the radius follows
    // the largest scale.
    const float maxScale = std::max({scale.x, scale.y, scale.z});
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // Half extents, as Bullet wants them: a size of 2 at scale 3 gives 3.
            const Vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(kMinExtent));
            key.kind = kBox;
            key.dims = {Bits(half.x), Bits(half.y), Bits(half.z)};
            break;
        }
        case ColliderShape::Kind::Sphere:
            key.kind = kSphere;
            key.dims = {Bits(std::max(std::abs(s.radius) * maxScale, kMinExtent)), 0, 0};
            break;
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(std::abs(s.radius) * maxScale, kMinExtent);
            const float along = s.axis == 0 ? scale.x : s.axis == 2 ? scale.z : scale.y;
            // Height counts the round ends, while Bullet takes the straight part alone. Height 2
            // with radius 0.5 leaves 1; height 0.8 would go negative and becomes 0.
            const float cylinder = std::max(s.height * along - 2 * r, 0.0f);
            key.kind = s.axis == 0 ? kCapsuleX : s.axis == 2 ? kCapsuleZ : kCapsuleY;
            key.dims = {Bits(r), Bits(cylinder), 0};
            break;
        }
        case ColliderShape::Kind::Mesh: {
            key.kind = kMesh;
            // Whole triangles with every index in range; the rest of the list is ignored.
            for (size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
                bool ok = true;
                for (size_t k = 0; k < 3; ++k)
                    ok = ok && s.triangles[i + k] >= 0 &&
                         size_t(s.triangles[i + k]) < s.vertices.size();
                if (ok)
                    key.triangles.insert(key.triangles.end(), s.triangles.begin() + long(i),
                                         s.triangles.begin() + long(i) + 3);
            }
            if (key.triangles.empty()) return nullptr;
            // All vertices are kept, even unused ones, so the triangle indices stay valid without
            // renumbering.
            key.points.reserve(s.vertices.size() * 3);
            for (Vec3 v : s.vertices) {
                const Vec3 p = v * scale;
                key.points.insert(key.points.end(), {Bits(p.x), Bits(p.y), Bits(p.z)});
            }
            break;
        }
    }
    if (auto found = Find(key)) return found;

    std::shared_ptr<btCollisionShape> made;
    // Read back from the key, so the shape has exactly the dimensions it is filed under.
    const float d[3] = {Real(key.dims[0]), Real(key.dims[1]), Real(key.dims[2])};
    switch (key.kind) {
        case kBox:
            made.reset(new btBoxShape(btVector3(d[0], d[1], d[2])));
            break;
        case kSphere:
            made.reset(new btSphereShape(d[0]));
            break;
        case kCapsuleX:
            made.reset(new btCapsuleShapeX(d[0], d[1]));
            break;
        case kCapsuleY:
            made.reset(new btCapsuleShape(d[0], d[1]));
            break;
        case kCapsuleZ:
            made.reset(new btCapsuleShapeZ(d[0], d[1]));
            break;
        case kMesh: {
            // The mesh shape points into the triangle data, which goes after it.
            auto mesh = std::make_shared<btTriangleMesh>();
            auto at = [&](int i) {
                const size_t k = size_t(i) * 3;
                return btVector3(Real(key.points[k]), Real(key.points[k + 1]),
                                 Real(key.points[k + 2]));
            };
            for (size_t i = 0; i + 2 < key.triangles.size(); i += 3)
                mesh->addTriangle(at(key.triangles[i]), at(key.triangles[i + 1]),
                                  at(key.triangles[i + 2]));
            // btBvhTriangleMeshShape does not own its triangle data, so the deleter holds it for
            // as long as the shape lives.
            made = std::shared_ptr<btCollisionShape>(new btBvhTriangleMeshShape(mesh.get(), true),
                                                     [mesh](btCollisionShape* shape) mutable {
                                                         delete shape;
                                                         mesh.reset();
                                                     });
            break;
        }
    }
    // The key is moved away here, so this comes after the last read of its points and triangles.
    Keep(std::move(key), made);
    return made;
}

// An expired entry gives null just like a missing one, and Get then builds the shape again.
std::shared_ptr<btCollisionShape> ShapeStore::Find(const Key& key) const {
    auto it = shapes_.find(key);
    return it == shapes_.end() ? nullptr : it->second.lock();
}

void ShapeStore::Keep(Key key, const std::shared_ptr<btCollisionShape>& shape) {
    // Overwrites an expired entry of the same key, if one is left.
    shapes_[std::move(key)] = shape;
    if (shapes_.size() < sweepAt_) return;
    // Shapes whose last holder went: forget them, so changing sizes do not pile up.
    std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
    // Waiting for the map to double keeps sweeps rare: 100 entries left put the next one at 200,
    // while 10 left put it at 64.
    sweepAt_ = std::max<size_t>(64, shapes_.size() * 2);
}

// Expired entries can linger between sweeps, so the map's size alone would count too many.
size_t ShapeStore::LiveCount() const {
    return size_t(std::count_if(shapes_.begin(), shapes_.end(),
                                [](const auto& entry) { return !entry.second.expired(); }));
}

}  // namespace engine
