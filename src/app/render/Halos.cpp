/*
 * Draws a glowing quad at each lamp the camera can see, through the particle renderer's shared
 * buffer, whose earlier contents are discarded. Brightness falls with daylight and, for spots, as
 * the beam turns from the eye.
 */
#include "app/render/Halos.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/SceneLighting.h"

namespace app {

void DrawHalos(const FrameScene& scene, const engine::Camera& cam, const engine::Mat4& viewProj,
               const engine::Mat4& view, engine::Vec3 eye, const engine::SceneLighting& lighting,
               Particles& particles, const FrameCounters& counters) {
    engine::Color amb = lighting.AmbientSky();
    float day =
        std::clamp((amb.r + amb.g + amb.b) / 3 + (scene.sun ? scene.sunPower / 3 : 0), 0.0f, 1.0f);
    // Ambient of 0.2 per channel without sun gives day 0.2 and strength 0.75; full day leaves
    // 0.15.
    float strength = 0.9f - 0.75f * day;
    std::vector<float>& data = particles.Data();
    data.clear();
    for (const Halo& h : scene.halos) {
        if (!cam.SeesLayer(h.layer)) continue;
        engine::Vec3 toEye = eye - h.position;
        float dist = glm::length(toEye);
        // The lower bound also keeps the divisions by dist below from blowing up.
        if (dist > 90 || dist < 1e-3f) continue;
        float facing = h.spot ? std::max(0.0f, glm::dot(h.axis, toEye / dist)) : 1;
        float alpha = strength * std::sqrt(facing);
        if (alpha < 0.02f) continue;
        // Pulled a little toward the eye, so the lamp's own body does not cut it in half.
        engine::Vec3 p = h.position + toEye / dist * std::min(0.3f, dist * 0.5f);
        for (const auto& c : Particles::kCorners)
            data.insert(data.end(), {p.x, p.y, p.z, c[0], c[1], h.size * 2, h.color.x, h.color.y,
                                     h.color.z, alpha});
    }
    if (data.empty()) return;
    // Additive, so overlapping halos brighten; the usual blend is put back afterwards for later
    // draws.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    particles.DrawQuads(viewProj, view, true, counters);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace app
