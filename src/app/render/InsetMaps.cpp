/*
 * Works out which cameras are inset maps and keeps an offscreen picture for each. PictureFor finds
 * or makes the picture and marks it seen, Show draws it onto the screen, and DropUnseen frees
 * those not asked for since its last call. DropUnseen must therefore run after the frame's last
 * PictureFor, or maps still in use would lose their pictures.
 */
#include "app/render/InsetMaps.h"

#include <cmath>

#include "app/render/ShaderSources.h"
#include "engine/render/Camera.h"

namespace app {

Viewport ViewportOf(const engine::Camera& cam, int width, int height) {
    const engine::Vec4& r = cam.viewportRect;
    auto at = [](float f, int size) {
        // Rounded, not cut off, so a product just under a whole pixel through float error doesn't
        // lose one: 0.3 of 1281 is 384.3 and gives 384.
        return static_cast<int>(std::lround(f * static_cast<float>(size)));
    };
    return {at(r.x, width), at(r.y, height), at(r.z, width), at(r.w, height)};
}

bool IsInsetMap(const engine::Camera& cam, const Viewport& v, int width, int height) {
    bool ownBackground = cam.clearFlags == engine::CameraClear::SolidColor ||
                         cam.clearFlags == engine::CameraClear::Sky;
    // One shorter side is enough: 1280 × 200 in a 1280 × 720 target counts, the full 1280 × 720
    // doesn't. Empty rectangles are refused.
    return cam.orthographic && ownBackground && v.w > 0 && v.h > 0 && (v.w < width || v.h < height);
}

// Zeroed names make a second call harmless, and drawnAt at 0 makes Due ask for a redraw. The
// camera, size and failed flag stay.
void MapPicture::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (color) glDeleteTextures(1, &color);
    fbo = depth = color = 0;
    drawnAt = 0;
}

InsetMaps::~InsetMaps() {
    for (MapPicture& m : maps_) m.Release();
}

bool InsetMaps::Build(std::string* error) {
    return copy_.Build(shaders::kCopyVertex, shaders::kCopyFragment, error);
}

// The pointer goes into maps_, so it holds only until a later call adds a camera or DropUnseen
// runs.
MapPicture* InsetMaps::PictureFor(const engine::Camera& cam, int w, int h, GLuint frameTarget) {
    MapPicture* p = nullptr;
    for (MapPicture& m : maps_)
        if (m.cam == &cam && m.camIndex == cam.CreationIndex()) p = &m;
    if (!p) {
        maps_.push_back({&cam, cam.CreationIndex()});
        p = &maps_.back();
    }
    // Set even when the GL fails, so the entry outlives DropUnseen and its failed flag is
    // remembered.
    p->seen = true;
    if (p->w == w && p->h == h && (p->fbo || p->failed)) return p->fbo ? p : nullptr;
    p->Release();
    p->failed = false;
    p->w = w;
    p->h = h;
    glGenTextures(1, &p->color);
    glBindTexture(GL_TEXTURE_2D, p->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, which GL's default minifying filter would need before it could
    // be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &p->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, p->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &p->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, p->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p->depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Bound again before the result is looked at, so success and failure both leave the frame's
    // target in place.
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    if (!ok) {
        p->Release();
        p->failed = true;  // drawn straight to the screen, not tried again at this size
        return nullptr;
    }
    return p;
}

void InsetMaps::Show(const MapPicture& p, const Viewport& v, GLuint emptyVao,
                     const FrameCounters& counters) {
    // Drawn rather than blitted: a software rasteriser's blit saves and restores all its state
    // around a draw of its own.
    glViewport(v.x, v.y, v.w, v.h);
    // glClear ignores the viewport; without the scissor it would wipe the whole target's depth.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.w, v.h);
    // These three stay off on return; only the scissor is undone.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    {
        auto clock = counters.Clock();
        glClear(GL_DEPTH_BUFFER_BIT);  // as the map's own clear leaves it
        copy_.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, p.color);
        glUniform1i(copy_.Uniform("uPicture"), 0);
        glUniform2i(copy_.Uniform("uOrigin"), v.x, v.y);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    ++counters.stats->drawCalls;
    glDisable(GL_SCISSOR_TEST);
}

void InsetMaps::DropUnseen() {
    // MapPicture has no destructor, so the GL objects must be freed before the entries are erased.
    for (MapPicture& m : maps_)
        if (!m.seen) m.Release();
    std::erase_if(maps_, [](const MapPicture& m) { return !m.seen; });
    for (MapPicture& m : maps_) m.seen = false;
}

}  // namespace app
