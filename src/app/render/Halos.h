#pragma once
// A soft glow round each lit lamp near the eye, added to what is behind it: strong in the dark,
// faint by day. A spot's glow shows only from in front of it.
#include "app/render/Particles.h"

namespace engine {
class Camera;
class SceneLighting;
}  // namespace engine

namespace app {

void DrawHalos(const FrameScene& scene, const engine::Camera& cam, const engine::Mat4& viewProj,
               const engine::Mat4& view, engine::Vec3 eye, const engine::SceneLighting& lighting,
               Particles& particles, const FrameCounters& counters);

}  // namespace app
