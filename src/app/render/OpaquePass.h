#pragma once
// The view's solid things, near to far with the depth test on and blending off.
#include <vector>

#include "app/render/MeshPrograms.h"
#include "app/render/MeshRuns.h"

namespace app {

class Textures;

void DrawOpaque(const std::vector<Run>& runs, const MeshLight& light, MeshPrograms& programs,
                MeshRuns& draw, Textures& textures, const FrameCounters& counters);

}  // namespace app
