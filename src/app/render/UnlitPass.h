#pragma once
// Sprites and glowing effects: flat colour tinting their picture, over the blended things.
#include <string>
#include <vector>

#include "app/render/GlProgram.h"
#include "app/render/MeshRuns.h"

namespace app {

class Textures;

class UnlitPass {
public:
    bool Build(std::string* error);
    void Draw(const std::vector<Run>& runs, const engine::Mat4& viewProj, MeshRuns& draw,
              Textures& textures, const FrameCounters& counters);

private:
    GlProgram program_;
};

}  // namespace app
