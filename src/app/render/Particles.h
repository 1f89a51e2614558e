#pragma once
// Camera-facing quads and lines from one stream of vertices (ten floats each: centre, corner
// and size, colour): the particle emitters' particles, and the vertex buffer halos and rain
// fill too.
#include <string>
#include <vector>

#include "app/render/DriverClock.h"
#include "app/render/FrameScene.h"
#include "app/render/GlProgram.h"

namespace engine {
class Camera;
}

namespace app {

class Particles {
public:
    static constexpr size_t kFloats = 10;  // a vertex's
    // The two triangles of a quad, by corner.
    static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};

    Particles() = default;
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    bool Build(std::string* error);
    // The emitters' particles that `cam` sees, fading out over the last third of their life.
    void DrawEmitters(const std::vector<Emitter>& emitters, const engine::Camera& cam,
                      const engine::Mat4& viewProj, const engine::Mat4& view,
                      const FrameCounters& counters);

    // The vertices to draw next, filled by the caller.
    std::vector<float>& Data() { return data_; }
    // Data() as quads facing the camera (`glow`: brightest in the middle).
    void DrawQuads(const engine::Mat4& viewProj, const engine::Mat4& view, bool glow,
                   const FrameCounters& counters);
    // Data() as lines, two vertices each.
    void DrawLines(const engine::Mat4& viewProj, const FrameCounters& counters);

private:
    void Submit(GLenum mode, const FrameCounters& counters);

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<float> data_;
};

}  // namespace app
