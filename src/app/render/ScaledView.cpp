/*
 * Keeps an off-screen framebuffer with a colour texture and a depth buffer, and draws that texture
 * over another framebuffer with a single triangle. Build compiles the stretching program and has
 * to succeed before Show. Each frame Target gives the framebuffer to draw into, then Show samples
 * what was drawn. The size and the failure flag decide whether Target can reuse what it has.
 * Release, and so the destructor, calls the GL and needs the context current.
 */
#include "app/render/ScaledView.h"

#include "app/render/ShaderSources.h"

namespace app {

ScaledView::~ScaledView() {
    Release();
}

bool ScaledView::Build(std::string* error) {
    return stretch_.Build(shaders::kCopyVertex, shaders::kCopyFragment, error, "#define STRETCH\n");
}

void ScaledView::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
    // Zeroed names stop a second Release from deleting them again, and the cleared flag lets
    // Target try once more at a size that failed.
    fbo_ = depth_ = color_ = 0;
    w_ = h_ = 0;
    failed_ = false;
}

GLuint ScaledView::Target(int w, int h, GLuint frameTarget) {
    // A size known to fail also ends here: fbo_ is then 0, so the caller gets 0 without the
    // objects being made again every frame.
    if (w == w_ && h == h_ && (fbo_ || failed_)) return fbo_;
    Release();
    w_ = w;
    h_ = h;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    smooth_ = true;  // the filter just set
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    if (!ok) {
        // Release clears the size and the flag too, so all three are set after it; set before, the
        // failure would be forgotten.
        Release();
        w_ = w;
        h_ = h;
        failed_ = true;  // drawn at full resolution, not tried again at this size
    }
    return fbo_;
}

void ScaledView::Show(GLuint frameTarget, int width, int height, bool smooth, GLuint emptyVao,
                      const FrameCounters& counters) {
    // Drawn rather than blitted: a software rasteriser's blit saves and restores all its state
    // around a draw of its own.
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    glViewport(0, 0, width, height);
    // A scissor or depth test left on could cut pieces out of the picture, and blending would mix
    // it with what the target held.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    {
        auto clock = counters.Clock();
        stretch_.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, color_);
        // The filter belongs to the texture, so it is touched only on a change, and only once
        // color_ is bound.
        if (smooth != smooth_) {
            const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            smooth_ = smooth;
        }
        glUniform1i(stretch_.Uniform("uPicture"), 0);
        // A core context draws nothing without a vertex array bound, even when no attribute is
        // read.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    ++counters.stats->drawCalls;
}

}  // namespace app
