#include "app/render/OpaquePass.h"

namespace app {

namespace {

// A software rasteriser shades a batch of work only once it is handed over, at a flush or a
// change of target; handing the view over every this many triangles lets its threads shade the
// near things while this thread sets up the rest, where one batch at the end would keep them
// idle until then. A GPU takes the flush as a plain submit.
constexpr int64_t kTrianglesPerBatch = 6000;

}  // namespace

void DrawOpaque(const std::vector<Run>& runs, const MeshLight& light, MeshPrograms& programs,
                MeshRuns& draw, Textures& textures, const FrameCounters& counters) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    programs.Begin(light);
    draw.Forget();
    int64_t batch = 0;
    for (const Run& run : runs) {
        programs.Use(run.lit);
        draw.Draw(run, textures, counters);
        batch += static_cast<int64_t>(run.mesh->indexCount / 3) * static_cast<int64_t>(run.count);
        if (batch >= kTrianglesPerBatch) {
            auto clock = counters.Clock();
            glFlush();
            batch = 0;
        }
    }
    glDisable(GL_CULL_FACE);
}

}  // namespace app
