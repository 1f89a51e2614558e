#pragma once
// The models and pictures a frame draws, loaded before its scene is walked: the walk and the
// views only look them up, so no file is read and nothing uploaded in the middle of them.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "app/render/Meshes.h"
#include "app/render/Textures.h"

namespace engine {
class World;
}

namespace app {

class SceneAssets {
public:
    SceneAssets(Meshes& meshes, Textures& textures) : meshes_(meshes), textures_(textures) {}

    // Models and pictures come from the data folder of the scenes being drawn; a change of
    // folder drops what was loaded.
    void UseFolderOf(const engine::World& world);
    // Loads (once) the models of the world's mesh renderers, with their far versions and their
    // primitives' pictures, and the pictures of their materials and of the sprites. The world is
    // searched only when something could name what is not loaded yet: on the first frame, when
    // objects or components were made, and after a walk that met a name not loaded. Needs a
    // current GL context.
    void Prepare(const engine::World& world);

    // Never load: null or 0 for what Prepare did not load or could not. A name Prepare never
    // saw (a renderer's model or picture changed since) is noted as missed.
    GpuAsset* Model(std::string_view name) const {
        bool known = true;
        GpuAsset* a = meshes_.Loaded(name, &known);
        missed_ = missed_ || !known;
        return a;
    }
    GLuint Picture(std::string_view name) const {
        bool known = true;
        GLuint t = textures_.Loaded(name, &known);
        missed_ = missed_ || !known;
        return t;
    }
    // Whether a look-up since the last Prepare met a name it had not loaded: the walk is then
    // made again after another Prepare.
    bool Missed() const { return missed_; }
    const GpuMesh& Shape(engine::PrimitiveShape shape) const { return meshes_.Get(shape); }
    const GpuMesh* FarShape(engine::PrimitiveShape shape) const {
        return static_cast<const Meshes&>(meshes_).GetFar(shape);
    }

    // The material picture every renderer reads.
    static const std::string& MainTexture();

private:
    Meshes& meshes_;
    Textures& textures_;
    std::filesystem::path folder_;
    bool searched_ = false;
    uint64_t searchedAt_ = 0;  // the world's next creation index then
    mutable bool missed_ = false;
};

// Points a mesh's per-instance attributes (3..9) at one value an instance.
void AttachInstances(GpuMesh& mesh);

}  // namespace app
