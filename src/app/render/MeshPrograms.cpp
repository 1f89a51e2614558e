/*
 * Builds the mesh shader once for each mix of light features and switches between the results as
 * runs are drawn. Begin must come before Use, which reads the view's light through a kept pointer
 * and uploads its uniforms whenever the program changes. Only the last program is remembered, so
 * going back to an earlier one uploads them again; runs grouped by lit or unlit save that work.
 */
#include "app/render/MeshPrograms.h"

#include "app/render/ShaderSources.h"
#include "app/render/ViewList.h"

#include <glm/gtc/type_ptr.hpp>

namespace app {

bool MeshPrograms::Build(std::string* error) {
    // The bits of v are the features: 5 is kSun | kShadows without wet or lamps only if read
    // wrongly; it is kSun (1) plus kWet (4).
    for (int v = 0; v < kVariants; ++v) {
        std::string defines;
        if (v & kSun) defines += "#define SUN\n";
        if (v & kShadows) defines += "#define SHADOWS\n";
        if (v & kWet) defines += "#define WET\n";
        if (v & kLamps) defines += "#define LAMPS\n";
        if (!programs_[static_cast<size_t>(v)].Build(shaders::kMeshVertex, shaders::kMeshFragment,
                                                     error, defines))
            return false;
    }
    return true;
}

void MeshPrograms::Use(bool lit) {
    const MeshLight& l = *light_;
    GlProgram& p = programs_[static_cast<size_t>(l.variant | (lit ? kLamps : 0))];
    if (&p == bound_) return;
    bound_ = &p;
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(l.viewProj));
    glUniform3f(p.Uniform("uAmbientSky"), l.ambientSky.r, l.ambientSky.g, l.ambientSky.b);
    glUniform3f(p.Uniform("uAmbientGround"), l.ambientGround.r, l.ambientGround.g,
                l.ambientGround.b);
    glUniform3fv(p.Uniform("uSunDir"), 1, glm::value_ptr(l.sunDir));
    glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(l.sunColor));
    glUniform3fv(p.Uniform("uEye"), 1, glm::value_ptr(l.eye));
    // exp2 in the shader: the density in natural units scaled.
    glUniform4f(p.Uniform("uFog"), l.haze.r, l.haze.g, l.haze.b, l.fogDensity * 1.442695f);
    glUniform1f(p.Uniform("uFogStart"), kFogStart);
    glUniform1f(p.Uniform("uWet"), l.wet);
    glUniformMatrix4fv(p.Uniform("uSunViewProj"), 1, GL_FALSE, glm::value_ptr(l.sunViewProj));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, l.shadowMap);
    glUniform1i(p.Uniform("uShadowMap"), 1);
    // Unit 0 must be active again on leaving, as MeshRuns::Draw binds each run's picture to the
    // active unit.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.Uniform("uMainTex"), 0);
    if (lit) UploadLamps(p);
}

// The frame's lamps, into the program in use.
void MeshPrograms::UploadLamps(GlProgram& program) {
    std::array<engine::Vec4, LampPicker::kMaxLamps> pos{}, color{}, axis{};
    const std::vector<Lamp>& all = *light_->lamps;
    // The arrays hold kMaxLamps entries and nothing is checked here; LampPicker::Reset keeps its
    // list within that.
    for (size_t i = 0; i < all.size(); ++i) {
        pos[i] = engine::Vec4(all[i].position, all[i].range);
        color[i] = engine::Vec4(all[i].color, all[i].cosHalfAngle);
        // A point lamp sends a zero axis.
        axis[i] = engine::Vec4(all[i].Spot() ? all[i].axis : engine::Vec3(0), 0);
    }
    // Whole arrays go up, so slots past the last lamp are zero and keep nothing from an earlier
    // view.
    auto n = static_cast<GLsizei>(LampPicker::kMaxLamps);
    glUniform4fv(program.Uniform("uLampPos"), n, glm::value_ptr(pos[0]));
    glUniform4fv(program.Uniform("uLampColor"), n, glm::value_ptr(color[0]));
    glUniform4fv(program.Uniform("uLampAxis"), n, glm::value_ptr(axis[0]));
}

}  // namespace app
