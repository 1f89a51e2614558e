/*
 * Finds the model and picture names used by a world's mesh renderers and sprites, and has the two
 * caches load them. UseFolderOf comes before Prepare, since it gives both caches their folder and
 * log. Prepare then searches the world only if its creation index moved, a look-up missed a name
 * or the folder changed.
 */
#include "app/render/SceneAssets.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/SpriteRenderer.h"

namespace app {

const std::string& SceneAssets::MainTexture() {
    static const std::string kMainTex = "_MainTex";
    return kMainTex;
}

void AttachInstances(GpuMesh& mesh) {
    glBindVertexArray(mesh.vao);
    // A divisor of 1 advances an attribute once an instance instead of once a vertex. The setting
    // is stored in the mesh's own vertex array, so it is made once for each mesh.
    for (GLuint loc = 3; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
}

void SceneAssets::UseFolderOf(const engine::World& world) {
    const auto* scenes = world.FindService<engine::SceneManager>();
    std::filesystem::path folder = scenes ? scenes->Loader().DataFolder() : "";
    // The world's log is its output, not scene state: writing to it leaves the scene as read.
    engine::Log* log = &const_cast<engine::World&>(world).GetLog();
    auto say = [log](const std::string& line) { log->Write(line); };
    // Compared before folder_ is overwritten: the creation index does not move with the folder, so
    // only this flag makes Prepare search again.
    if (folder != folder_) searched_ = false;  // what was loaded goes
    folder_ = folder;
    meshes_.SetFolder(folder, say);
    textures_.SetFolder(folder, say);
}

void SceneAssets::Prepare(const engine::World& world) {
    // Searched at index 40 with no miss since, a world still at 40 returns here; one new component
    // moves the index and the search runs.
    if (searched_ && !missed_ && searchedAt_ == world.NextCreationIndex()) return;
    searched_ = true;
    searchedAt_ = world.NextCreationIndex();
    missed_ = false;
    // Both look-ups are a search of what is loaded once a name has been seen.
    for (const engine::MeshRenderer* r : world.FindComponents<engine::MeshRenderer>()) {
        // Asks the cache directly, not through Model, so names about to be loaded do not count as
        // missed.
        if (!r->mesh.empty() && !meshes_.Loaded(r->mesh)) {
            if (GpuAsset* asset = meshes_.Asset(r->mesh, AttachInstances)) {
                for (auto* list : {&asset->primitives, &asset->far})
                    for (GpuPrimitive& p : *list) {
                        // The primitive keeps the texture id, and is marked as looked up even when
                        // the id is 0, so a failed picture differs from one not yet tried.
                        p.textureId = textures_.Get(p.texture);
                        p.textureLooked = true;
                    }
            }
        }
        if (!r->material.textures.empty()) textures_.Get(r->material.GetTexture(MainTexture()));
    }
    for (const engine::SpriteRenderer* s : world.FindComponents<engine::SpriteRenderer>())
        textures_.Get(s->sprite);
}

}  // namespace app
