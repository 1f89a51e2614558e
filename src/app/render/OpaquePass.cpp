#include "app/render/OpaquePass.h"

namespace app {

void DrawOpaque(const std::vector<Run>& runs, const MeshLight& light, MeshPrograms& programs,
                MeshRuns& draw, Textures& textures, const FrameCounters& counters) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    programs.Begin(light);
    draw.Forget();
    for (const Run& run : runs) {
        programs.Use(run.lit);
        draw.Draw(run, textures, counters);
    }
    glDisable(GL_CULL_FACE);
}

}  // namespace app
