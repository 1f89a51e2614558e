#pragma once
// The view's see-through things, far to near over what is solid, blended and leaving the depth
// as it is. Leaves blending on and depth writes off for the unlit things and effects after it.
#include <vector>

#include "app/render/MeshPrograms.h"
#include "app/render/MeshRuns.h"

namespace app {

class Textures;

void DrawBlended(const std::vector<Run>& runs, const MeshLight& light, MeshPrograms& programs,
                 MeshRuns& draw, Textures& textures, const FrameCounters& counters);

}  // namespace app
