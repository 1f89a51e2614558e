#include "engine/physics/MeshCollider.h"

namespace engine {

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    const float hx = size.x / 2;
    if (builtInMesh == "ramp") {
        // Wedge: bottom quad, sloped top, the high back wall and two side triangles.
        s.vertices = {{-hx, 0, 0},           {hx, 0, 0},          {-hx, 0, size.z}, {hx, 0, size.z},
                      {-hx, size.y, size.z}, {hx, size.y, size.z}};
        s.triangles = {0, 2, 1, 1, 2, 3,   // bottom
                       0, 1, 4, 1, 5, 4,   // slope
                       2, 4, 3, 3, 4, 5,   // back wall
                       0, 4, 2, 1, 3, 5};  // sides
    } else if (builtInMesh == "plane") {
        const float hz = size.z / 2;
        s.vertices = {{-hx, 0, -hz}, {hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}};
        s.triangles = {0, 2, 1, 1, 2, 3};
    } else {
        s.vertices = vertices;
        // Only whole triangles whose indices are in range; bad scene data must not crash.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            bool ok = true;
            for (size_t k = 0; k < 3; ++k)
                ok = ok && triangles[i + k] >= 0 && size_t(triangles[i + k]) < vertices.size();
            if (ok)
                s.triangles.insert(s.triangles.end(), triangles.begin() + long(i),
                                   triangles.begin() + long(i) + 3);
        }
    }
    return s;
}

DS_REGISTER_COMPONENT(MeshCollider);

}  // namespace engine
