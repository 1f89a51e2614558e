#pragma once
// The frame's lamps, picked on the CPU: objects are grouped by a cell of the ground, and each
// cell gets the few lamps that reach it, so a pixel walks only its own object's lamps and objects
// of one cell share one draw. Objects larger than a cell take the lamps nearest the eye.
#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace app {

constexpr int kLampsPerSet = 4;

struct Lamp {
    engine::Vec3 position{0};
    engine::Vec3 axis{0, 0, 1};  // the way a spot shines
    engine::Vec3 color{0};       // colour times intensity
    float range = 0;
    float cosHalfAngle = -2;  // a point lamp lights every way
    bool Spot() const { return cosHalfAngle > -1; }
};

struct LampSet {
    int count = 0;
    std::array<int, kLampsPerSet> lamps{};  // indices into the picker's lamps
};

class LampPicker {
public:
    // Side of a cell, metres.
    static constexpr float kCell = 24;
    // Lamps a frame keeps, nearest the eye first.
    static constexpr size_t kMaxLamps = 32;  // the shader's arrays

    // Starts a frame: keeps the lamps nearest `eye` (by the distance to their reach).
    void Reset(std::vector<Lamp> lamps, engine::Vec3 eye);
    // How many lamps a frame keeps and how many light one thing (up to kMaxLamps and
    // kLampsPerSet), from the next Reset on.
    void SetLimits(size_t frameLamps, int perSet) {
        frameLamps_ = std::min(frameLamps, kMaxLamps);
        perSet_ = std::clamp(perSet, 1, kLampsPerSet);
    }
    // The set that lights a sphere: 0 is the empty set.
    int SetFor(engine::Vec3 centre, float radius);
    const LampSet& Set(int id) const { return sets_[static_cast<size_t>(id)]; }
    const std::vector<Lamp>& Lamps() const { return lamps_; }
    size_t SetCount() const { return sets_.size(); }

    // The lamps whose reach touches the sphere, strongest there first, those nearer the eye
    // winning ties.
    LampSet Pick(engine::Vec3 centre, float radius) const;

private:
    std::vector<Lamp> lamps_;
    engine::Vec3 eye_{0};
    std::unordered_map<int64_t, int> cells_;
    std::vector<LampSet> sets_;
    int wide_ = -1;
    size_t frameLamps_ = kMaxLamps;
    int perSet_ = kLampsPerSet;
};

// The sun's view over a square of `reach` metres each side of a point in front of the eye, its
// origin snapped to whole texels of a `size`-texel map so shadow edges stay still as the eye moves.
engine::Mat4 SunViewProjection(engine::Vec3 eye, engine::Vec3 forward, engine::Vec3 sunDir,
                               float reach, int size);

}  // namespace app
