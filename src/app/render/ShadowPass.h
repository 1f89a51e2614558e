#pragma once
// The sun's shadow: depth from the sun over a square in front of the main view. Two maps: a
// frame reads the one drawn the frame before while it draws the other, so it never waits for
// its own shadow pass to finish (a software rasteriser would).
#include <array>
#include <string>

#include "app/render/GlProgram.h"
#include "app/render/MeshRuns.h"
#include "app/render/ViewList.h"

namespace engine {
class Camera;
}

namespace app {

class Textures;

class ShadowPass {
public:
    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // False when the GL cannot make the maps: the sun then lights everything.
    bool Build(std::string* error);
    // Into the map the next frame reads; a frame with no map ready (the first with the sun, or
    // the sun turned) draws the one it reads itself. With `every` over 1, only one frame in
    // that many draws: the others read the last map drawn (its square lags the eye a frame or
    // so, and moving things' shadows with it). Leaves `target` bound.
    void Draw(FrameScene& scene, const engine::Camera* cam, GLint target, ViewList& list,
              ViewRuns& runs, MeshRuns& draw, Textures& textures, const FrameCounters& counters,
              uint64_t every = 1);
    // After the frame: the map drawn this frame is the one the next reads.
    void Flip() {
        if (drawn_ && ready_[1 - read_]) read_ = 1 - read_;
    }
    // Whether an edge is filtered between the maps' texels (four reads a pixel) or takes the
    // nearest (one read, a stepped edge).
    void SetSoft(bool soft);
    // The world moved on unseen: its maps are old.
    void Drop() { ready_ = {false, false}; }
    // No shadow this frame: nothing drawn, nothing read.
    void Off() {
        Drop();
        on_ = drawn_ = false;
    }

    // This frame's, once drawn.
    bool On() const { return on_; }
    const engine::Mat4& SunViewProj() const { return sunViewProj_; }
    GLuint Map() const { return tex_[read_]; }

private:
    GlProgram depth_;
    std::array<GLuint, 2> fbo_{}, tex_{};
    std::array<engine::Mat4, 2> viewProj_{engine::Mat4(1), engine::Mat4(1)};
    std::array<bool, 2> ready_{};
    size_t read_ = 0;
    engine::Vec3 sunDir_{0};
    bool on_ = false;
    bool soft_ = true;
    bool drawn_ = false;  // this frame
    uint64_t frames_ = 0;
    engine::Mat4 sunViewProj_{1};
};

}  // namespace app
