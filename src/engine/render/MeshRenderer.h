#pragma once
// Draws a shape with its own material. Shapes have the usual unit sizes: cube 1, sphere 1 across,
// cylinder and capsule 1 across and 2 tall, plane 10 by 10 on the ground, quad 1 by 1 facing back
// along the forward axis.
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

enum class PrimitiveShape { Cube, Sphere, Cylinder, Plane, Quad, Capsule };

inline std::span<const EnumName> EnumNameTable(PrimitiveShape*) {
    static const EnumName t[] = {{"Cube", 0},  {"Sphere", 1}, {"Cylinder", 2},
                                 {"Plane", 3}, {"Quad", 4},   {"Capsule", 5}};
    return t;
}

class MeshRenderer : public Component {
public:
    PrimitiveShape shape = PrimitiveShape::Cube;
    // A mesh asset by name; the renderer draws `shape` in its place until meshes are loaded.
    std::string mesh;
    Material material;

    // This renderer's own material instance.
    Material& GetMaterial() { return material; }

    static void Describe(Description<MeshRenderer>& d) {
        d.Field("shape", &MeshRenderer::shape)
            .Field("mesh", &MeshRenderer::mesh)
            .Field("material", &MeshRenderer::material);
    }
};

}  // namespace engine
