#pragma once
// Vertex buffers of the primitive shapes, in their unit sizes, and of the mesh assets, loaded on
// first use. Every buffer holds position (attribute 0), normal (1) and texture coordinate (2).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/MeshAssets.h"
#include "app/render/NameHash.h"
#include "engine/render/MeshRenderer.h"

namespace app {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0;  // of a sphere about the origin holding the shape, for culling
    // The instance its vertex array's per-instance attributes start at (-1: none yet).
    mutable int64_t instancesFrom = -1;
};

// One primitive of a mesh asset as the GPU holds it, with what its material asks for.
struct GpuPrimitive {
    GpuMesh mesh;
    MeshTint tint = MeshTint::Own;
    engine::Color color = engine::Color::White();
    engine::Vec3 emission{0, 0, 0};
    std::string texture;
    bool doubleSided = false;
    // The picture's GL name once the renderer has looked it up (0: none).
    GLuint textureId = 0;
    bool textureLooked = false;
    // The renderer's number for this mesh with the picture it was last drawn with.
    uint32_t batch = 0;
    GLuint batchTexture = 0;
};

struct GpuAsset {
    std::vector<GpuPrimitive> primitives;
    // The model as seen from afar (<name>_far.glb, when there is one): drawn instead once the
    // model is small on screen, and for its shadow.
    std::vector<GpuPrimitive> far;
    float radius = 0;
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
    GpuMesh& Get(engine::PrimitiveShape shape) { return meshes_[static_cast<size_t>(shape)]; }
    // The round shapes with fewer facets, for when they are small on screen; null for the flat
    // ones.
    GpuMesh* GetFar(engine::PrimitiveShape shape) {
        GpuMesh& m = far_[static_cast<size_t>(shape)];
        return m.vao ? &m : nullptr;
    }

    // The models of this game data folder; a change of folder drops what was loaded.
    void SetFolder(const std::filesystem::path& dataFolder, MeshAssets::LogFn log);
    // Null when the model cannot be drawn (logged once): the caller draws the shape instead.
    // `made` hears each primitive's mesh once, when it is uploaded.
    GpuAsset* Asset(const std::string& name, const std::function<void(GpuMesh&)>& made);
    // A model already asked for, never loading one: null when it was not (`known` false) or
    // cannot be drawn.
    GpuAsset* Loaded(std::string_view name, bool* known = nullptr) const {
        auto it = assets_.find(name);
        if (known) *known = it != assets_.end();
        return it == assets_.end() ? nullptr : it->second.get();
    }
    const GpuMesh* GetFar(engine::PrimitiveShape shape) const {
        const GpuMesh& m = far_[static_cast<size_t>(shape)];
        return m.vao ? &m : nullptr;
    }

private:
    void ReleaseAssets();
    std::array<GpuMesh, 6> meshes_{}, far_{};
    MeshAssets cpu_;
    std::unordered_map<std::string, std::unique_ptr<GpuAsset>, NameHash, std::equal_to<>> assets_;
};

}  // namespace app
