/*
 * Draws unlit runs in the order given, with one program: Build must succeed first, then Draw sets
 * the matrix and texture unit 0 once and hands each run to MeshRuns.
 */
#include "app/render/UnlitPass.h"

#include "app/render/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>

namespace app {

bool UnlitPass::Build(std::string* error) {
    return program_.Build(shaders::kMeshVertex, shaders::kUnlitFragment, error);
}

void UnlitPass::Draw(const std::vector<Run>& runs, const engine::Mat4& viewProj, MeshRuns& draw,
                     Textures& textures, const FrameCounters& counters) {
    // Leaves the current program alone when there is nothing to draw.
    if (runs.empty()) return;
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(program_.Uniform("uMainTex"), 0);
    draw.Forget();
    for (const Run& run : runs) draw.Draw(run, textures, counters);
}

}  // namespace app
