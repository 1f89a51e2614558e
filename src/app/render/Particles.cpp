/*
 * Streams vertices of ten floats through one shared buffer and draws them as camera-facing quads
 * or as lines. DrawEmitters clears the shared vector and fills it itself, while other callers fill
 * it through Data() and then call DrawQuads or DrawLines. Both set their uniforms and end in
 * Submit, which uploads the whole vector again. Build has to succeed, with a GL context current,
 * before any draw.
 */
#include "app/render/Particles.h"

#include <algorithm>

#include "app/render/ShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"

#include <glm/gtc/type_ptr.hpp>

namespace app {

Particles::~Particles() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Particles::Build(std::string* error) {
    if (!program_.Build(shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, GlOffset(0));
    glEnableVertexAttribArray(1);
    // The second attribute carries three values at once, corner x, corner y and size, from float
    // 3. Colour then starts at float 6 and its four floats end the vertex at ten, so a change of
    // layout must also change kFloats and whatever fills Data().
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, GlOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, GlOffset(6 * sizeof(float)));
    return true;
}

void Particles::DrawEmitters(const std::vector<Emitter>& emitters, const engine::Camera& cam,
                             const engine::Mat4& viewProj, const engine::Mat4& view,
                             const FrameCounters& counters) {
    data_.clear();
    for (const Emitter& e : emitters) {
        if (!cam.SeesLayer(e.layer)) continue;
        for (const auto& p : e.emitter->Particles()) {
            // Life falls from 1 at birth to 0 at the end. A particle aged 1.8 of 2 seconds has
            // life 0.1, so its alpha is 0.3 of its colour's; above a third the min holds it at
            // full.
            float life = 1 - p.age / p.lifetime;
            float alpha = p.color.a * std::min(1.0f, life * 3);
            for (const auto& c : kCorners)
                data_.insert(data_.end(), {p.position.x, p.position.y, p.position.z, c[0], c[1],
                                           p.size, p.color.r, p.color.g, p.color.b, alpha});
            ++counters.stats->particles;
        }
    }
    if (!data_.empty()) DrawQuads(viewProj, view, false, counters);
}

void Particles::DrawQuads(const engine::Mat4& viewProj, const engine::Mat4& view, bool glow,
                          const FrameCounters& counters) {
    // The camera's right and up in world space, from the rows of the view matrix.
    engine::Vec3 right{view[0][0], view[1][0], view[2][0]};
    engine::Vec3 up{view[0][1], view[1][1], view[2][1]};
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(program_.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(program_.Uniform("uUp"), 1, glm::value_ptr(up));
    glUniform1i(program_.Uniform("uGlow"), glow ? 1 : 0);
    Submit(GL_TRIANGLES, counters);
}

void Particles::DrawLines(const engine::Mat4& viewProj, const FrameCounters& counters) {
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // Uniforms keep their values between draws, so a glow left on by DrawQuads has to be turned
    // off here. The right and up vectors are not set for lines.
    glUniform1i(program_.Uniform("uGlow"), 0);
    Submit(GL_LINES, counters);
}

void Particles::Submit(GLenum mode, const FrameCounters& counters) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    auto clock = counters.Clock();
    // The buffer is given a new store each time, so the driver need not wait for an earlier draw
    // that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)),
                 data_.data(), GL_STREAM_DRAW);
    // Counted in vertices, not floats: one quad of 60 floats gives 6.
    glDrawArrays(mode, 0, static_cast<GLsizei>(data_.size() / kFloats));
    ++counters.stats->drawCalls;
}

}  // namespace app
