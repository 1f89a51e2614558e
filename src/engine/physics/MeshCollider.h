#pragma once
// A static triangle mesh: roads, kerbs, ramps. Either one of the built-in shapes, sized by
// `size`, or the triangles listed in scene data. On a moving rigid body it blocks nothing (a
// triangle soup has no inside); use boxes, spheres and capsules there.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // "" uses `vertices`/`triangles`; "ramp" is a wedge rising along +Z from 0 to size.y over
    // size.z, size.x wide, centred on x; "plane" is a flat size.x by size.z quad at y 0.
    std::string builtInMesh;
    Vec3 size{10, 1, 10};
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    ColliderShape Shape() const override;

    static void Describe(Description<MeshCollider>& d) {
        DescribeCollider(d);
        d.Field("builtInMesh", &MeshCollider::builtInMesh)
            .Field("size", &MeshCollider::size)
            .Field("vertices", &MeshCollider::vertices)
            .Field("triangles", &MeshCollider::triangles);
    }
};

}  // namespace engine
