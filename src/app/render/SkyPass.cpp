/*
 * Colours the background of a view with one triangle, from the lighting's top and horizon colours.
 * Build has to succeed before Draw, and Draw relies on the depth buffer already holding the solid
 * things. It leaves depth writes on and the test at GL_LESS for whatever is drawn next.
 */
#include "app/render/SkyPass.h"

#include "app/render/FrameScene.h"
#include "app/render/Renderer.h"
#include "app/render/ShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/type_ptr.hpp>

namespace app {

bool SkyPass::Build(std::string* error) {
    return program_.Build(shaders::kSkyVertex, shaders::kSkyFragment, error);
}

void SkyPass::Draw(const engine::Camera& cam, const engine::Mat4& viewProj,
                   const engine::SceneLighting& lighting, GLuint emptyVao, RenderStats& stats) {
    GlProgram& p = program_;
    p.Use();
    // The inverse takes positions on the screen back to points in the world.
    engine::Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(p.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    engine::Vec3 eye = cam.GetTransform().Position(), fwd = cam.GetTransform().Forward();
    glUniform3fv(p.Uniform("uCamPos"), 1, glm::value_ptr(eye));
    glUniform3fv(p.Uniform("uForward"), 1, glm::value_ptr(fwd));
    glUniform1i(p.Uniform("uOrtho"), cam.orthographic ? 1 : 0);
    engine::Vec3 top = Rgb(lighting.SkyTop()), horizon = Rgb(lighting.SkyHorizon());
    glUniform3fv(p.Uniform("uTop"), 1, glm::value_ptr(top));
    glUniform3fv(p.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
    // A cleared depth buffer holds 1, the same as the far plane, so GL_LESS would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Left off, the mask would also stop later depth clears.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats.drawCalls;
}

}  // namespace app
