#pragma once
// Vertex buffers of the primitive shapes, in their unit sizes.
#include <array>

#include "app/render/Gl.h"
#include "engine/render/MeshRenderer.h"

namespace app {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0;  // of a sphere about the origin holding the shape, for culling
};

class Meshes {
public:
    Meshes() = default;
    ~Meshes();
    Meshes(const Meshes&) = delete;
    Meshes& operator=(const Meshes&) = delete;

    void Build();  // needs a current GL context
    const GpuMesh& Get(engine::PrimitiveShape shape) const {
        return meshes_[static_cast<size_t>(shape)];
    }

private:
    std::array<GpuMesh, 6> meshes_{};
};

}  // namespace app
