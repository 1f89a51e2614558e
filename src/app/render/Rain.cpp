/*
 * Draws rain as line streaks around the eye without simulating any drop. Each drop's position is
 * worked out afresh from its fixed seed, the time and the eye, then written as two vertices into
 * the shared Particles vector, replacing its contents, and drawn with DrawLines.
 */
#include "app/render/Rain.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SceneLighting.h"

namespace app {

void Rain::Draw(const engine::SceneLighting& lighting, engine::Vec3 eye, double time,
                const engine::Mat4& viewProj, Particles& particles, const FrameCounters& counters,
                float share) {
    float density = lighting.sky.GetFloat("_Rain") * share;
    if (density <= 0) return;
    constexpr float kBox = 16, kHeight = 12, kFall = 11, kStreak = 0.55f;
    // The box is 32 by 32 by 12 metres, hence the 4: a density of 0.1 gives 1228 drops.
    int drops = std::min(6000, static_cast<int>(density * kBox * kBox * kHeight * 4));
    // A drop's place in its box and its phase in the fall are its own for good: drawn once.
    if (seeds_.size() < static_cast<size_t>(drops)) {
        auto hash = [](uint32_t x) {
            x ^= x >> 16;
            x *= 0x7feb352dU;
            x ^= x >> 15;
            x *= 0x846ca68bU;
            x ^= x >> 16;
            return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
        };
        // Seeds depend only on the index and the list never shrinks, so heavier rain adds drops
        // without moving the others.
        for (auto i = static_cast<uint32_t>(seeds_.size()); i < static_cast<uint32_t>(drops); ++i)
            seeds_.push_back({hash(i * 3), hash(i * 3 + 1), hash(i * 3 + 2)});
    }
    // Whole-box cells keep each drop still in the world as the eye moves.
    const float cellX = eye.x - std::fmod(eye.x, 2 * kBox);
    const float cellZ = eye.z - std::fmod(eye.z, 2 * kBox);
    // The fraction is taken in double, since a float of a long running time would make the fall
    // jerk.
    const double fallen = time * kFall / kHeight;
    const auto fall = static_cast<float>(fallen - std::floor(fallen));
    constexpr size_t kFloats = Particles::kFloats;
    std::vector<float>& data = particles.Data();
    data.resize(static_cast<size_t>(drops) * 2 * kFloats);
    float* out = data.data();
    for (int i = 0; i < drops; ++i) {
        const engine::Vec3& seed = seeds_[static_cast<size_t>(i)];
        float x = (seed.x - 0.5f) * 2 * kBox + cellX, z = (seed.y - 0.5f) * 2 * kBox + cellZ;
        // One shift brings a drop within 16 metres. With the eye at 40 the cell is 32; a seed of 0
        // gives 16, which is 24 behind, so it moves to 48.
        if (x - eye.x > kBox) x -= 2 * kBox;
        if (x - eye.x < -kBox) x += 2 * kBox;
        if (z - eye.z > kBox) z -= 2 * kBox;
        if (z - eye.z < -kBox) z += 2 * kBox;
        float phase = fall + seed.z;
        // A sum of 1.3 wraps to 0.3, putting the drop 2.4 metres above the eye.
        phase -= std::floor(phase);
        float y = eye.y + kHeight * 0.5f - phase * kHeight;
        // A streak leans a little with the wind.
        for (float dy : {0.0f, kStreak}) {
            const float v[kFloats] = {x + dy * 0.08f,       y + dy, z, 0, 0, 0, 0.8f, 0.85f, 0.95f,
                                      dy > 0 ? 0.05f : 0.5f};
            out = std::copy_n(v, kFloats, out);
        }
    }
    particles.DrawLines(viewProj, counters);
}

}  // namespace app
