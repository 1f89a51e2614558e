#pragma once
// Falling streaks in a box that moves with the eye, as many as the sky's "_Rain" asks (drops
// per cubic metre); each drop loops on its own phase, so nothing of a drop changes but where
// the frame's time puts it.
#include <vector>

#include "app/render/Particles.h"

namespace engine {
class SceneLighting;
}

namespace app {

class Rain {
public:
    // `share`: of the drops the sky asks for, how many fall.
    void Draw(const engine::SceneLighting& lighting, engine::Vec3 eye, double time,
              const engine::Mat4& viewProj, Particles& particles, const FrameCounters& counters,
              float share = 1);

private:
    std::vector<engine::Vec3> seeds_;  // each drop's place in its box and phase, all in [0, 1]
};

}  // namespace app
