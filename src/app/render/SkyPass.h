#pragma once
// The sky behind a view: drawn after the solid things, at the far plane, so only the pixels
// nothing covers pay for it.
#include <string>

#include "app/render/GlProgram.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class SceneLighting;
}  // namespace engine

namespace app {

struct RenderStats;

class SkyPass {
public:
    bool Build(std::string* error);
    // `emptyVao` is any vertex array: the triangle comes from the vertex numbers.
    void Draw(const engine::Camera& cam, const engine::Mat4& viewProj,
              const engine::SceneLighting& lighting, GLuint emptyVao, RenderStats& stats);

private:
    GlProgram program_;
};

}  // namespace app
