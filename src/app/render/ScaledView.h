#pragma once
// The 3D world drawn at a fraction of the window's resolution into a picture of its own, then
// stretched over the window under the UI: a software rasteriser's cost goes with the pixels.
#include <string>

#include "app/render/DriverClock.h"
#include "app/render/GlProgram.h"

namespace app {

class ScaledView {
public:
    ScaledView() = default;
    ~ScaledView();
    ScaledView(const ScaledView&) = delete;
    ScaledView& operator=(const ScaledView&) = delete;

    bool Build(std::string* error);
    // The framebuffer to draw a `w` × `h` world into, made or remade at that size; 0 if the GL
    // cannot. Leaves `frameTarget` bound.
    GLuint Target(int w, int h, GLuint frameTarget);
    // The picture over the whole of `frameTarget` (bound after), `width` × `height` pixels:
    // filtered (`smooth`), or each of its pixels repeated, which reads one texel a pixel.
    void Show(GLuint frameTarget, int width, int height, bool smooth, GLuint emptyVao,
              const FrameCounters& counters);
    // No longer drawn at a lower resolution: the picture goes.
    void Release();

private:
    GlProgram stretch_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int w_ = 0, h_ = 0;
    bool failed_ = false;
    bool smooth_ = true;  // the picture's filter
};

}  // namespace app
