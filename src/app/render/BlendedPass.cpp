/*
 * Blends the runs over the picture in the order given; nothing here sorts them.
 */
#include "app/render/BlendedPass.h"

namespace app {

void DrawBlended(const std::vector<Run>& runs, const MeshLight& light, MeshPrograms& programs,
                 MeshRuns& draw, Textures& textures, const FrameCounters& counters) {
    glEnable(GL_BLEND);
    // Alpha 0.25 keeps three quarters of the colour already there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    programs.Begin(light);
    draw.Forget();
    for (const Run& run : runs) {
        programs.Use(run.lit);
        draw.Draw(run, textures, counters);
    }
}

}  // namespace app
