/*
 * Draws the scene's casters as seen from the sun into one of two depth textures, and settles which
 * of them the frame reads. Build comes first; each frame Draw precedes any use of On, SunViewProj
 * and Map, and Flip follows once the frame is done. The index read_ ties together a map, its
 * matrix and its ready flag. A zero fbo_[0] tells Draw there are no maps, and the shadow stays
 * off.
 */
#include "app/render/ShadowPass.h"

#include <algorithm>

#include "app/render/ShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/type_ptr.hpp>

namespace app {

namespace {
// With a reach of 28 the map spans 56 units a side, so a texel covers 56 / 1024, about 0.055 of a
// unit.
constexpr int kShadowSize = 1024;
// Half the side of the square in front of the eye that the sun's shadow map covers.
constexpr float kShadowReach = 28;
}  // namespace

ShadowPass::~ShadowPass() {
    for (GLuint f : fbo_)
        if (f) glDeleteFramebuffers(1, &f);
    for (GLuint t : tex_)
        if (t) glDeleteTextures(1, &t);
}

bool ShadowPass::Build(std::string* error) {
    if (!depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    bool ok = true;
    for (size_t i = 0; i < 2; ++i) {
        glGenTextures(1, &tex_[i]);
        glBindTexture(GL_TEXTURE_2D, tex_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Outside the map is sunlit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // A border depth of 1 passes the less-or-equal test for every reference depth up to 1,
        // which is what leaves the outside lit.
        const float border[4] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        // Sampling gives the result of the comparison, not the depth, so linear filtering blends
        // lit and unlit answers into a soft edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo_[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_[i], 0);
        // There is no colour attachment, and GL 3.3 calls a framebuffer incomplete if its draw or
        // read buffer names a missing one.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    if (!ok) {
        // Both go even if only one failed, because the maps take turns; the zeros are what Draw
        // tests.
        for (GLuint& f : fbo_) {
            glDeleteFramebuffers(1, &f);
            f = 0;
        }
    }
    return true;
}

// soft_ starts true to match the linear filter Build sets, so calls belong after Build. A change
// rebinds the active unit's 2D texture.
void ShadowPass::SetSoft(bool soft) {
    if (soft == soft_) return;
    soft_ = soft;
    const GLint filter = soft ? GL_LINEAR : GL_NEAREST;
    for (GLuint t : tex_) {
        if (!t) continue;
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
}

void ShadowPass::Draw(FrameScene& scene, const engine::Camera* cam, GLint target, ViewList& list,
                      ViewRuns& runs, MeshRuns& draw, Textures& textures,
                      const FrameCounters& counters, uint64_t every) {
    on_ = drawn_ = false;
    const bool sun = scene.sun;
    // For unit directions 0.9999 is a turn of about 0.8 degrees. sunDir_ is not updated by smaller
    // turns, so a slow sun adds them up until the maps are dropped. It starts at zero, so the
    // first sunny frame always comes in here.
    if (!sun || !cam || !fbo_[0] || glm::dot(scene.sunDir, sunDir_) < 0.9999f) {
        ready_ = {false, false};
        sunDir_ = sun ? scene.sunDir : engine::Vec3(0);
        if (!sun || !cam || !fbo_[0]) return;
    }
    // With `every` at 3, frames 3, 6 and 9 draw and the rest reuse the map, unless none is ready.
    // The max keeps a zero from dividing. drawn_ stays false, so Flip changes nothing.
    if (++frames_ % std::max<uint64_t>(every, 1) != 0 && ready_[read_]) {
        sunViewProj_ = viewProj_[read_];
        on_ = true;
        return;
    }
    // From a fresh start map 0 is drawn and read, and Flip stays put as map 1 is not ready. The
    // next frame draws 1 while reading 0, then Flip moves to 1.
    size_t into = ready_[read_] ? 1 - read_ : read_;
    const engine::Transform& t = cam->GetTransform();
    viewProj_[into] =
        SunViewProjection(t.Position(), t.Forward(), scene.sunDir, kShadowReach, kShadowSize);
    list.BuildCasters(scene, Frustum(viewProj_[into]), cam->cullingMask, runs);
    {
        auto clock = counters.Clock();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[into]);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        // glClear obeys both the scissor and the depth mask, so they are set first. It runs even
        // with no casters, or the old shadows would remain.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (!runs.opaque.empty()) {
        draw.Upload(runs.instances, counters);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the sun, more on steep slopes, so a surface does not
        // shadow itself.
        glPolygonOffset(2.0f, 4.0f);
        depth_.Use();
        glUniformMatrix4fv(depth_.Uniform("uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj_[into]));
        draw.Forget();
        for (const Run& run : runs.opaque) draw.Draw(run, textures, counters);
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    ready_[into] = true;
    // The matrix must belong to the map that Map() returns, which is usually not the one just
    // drawn.
    sunViewProj_ = viewProj_[read_];
    on_ = drawn_ = true;
}

}  // namespace app
