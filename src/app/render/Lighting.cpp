/*
 * Chooses the lamps that light each object and builds the sun's shadow view. Reset trims the
 * frame's lamps and empties the caches; SetFor then turns an object's sphere into a set number,
 * calling Pick only the first time a ground cell, or the wide set about the eye, is needed. Sets
 * hold indices into the lamps of the last Reset, so numbers from an earlier frame must not be
 * reused.
 */
#include "app/render/Lighting.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace app {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// Height of a cell's middle: where the street and what stands on it are.
constexpr float kCellHeight = 2;
// How far the eye's preference reaches: a lamp this far away counts half as much.
constexpr float kEyeFalloff = 40;
}  // namespace

void LampPicker::Reset(std::vector<Lamp> lamps, Vec3 eye) {
    eye_ = eye;
    // Negative when the eye is within the lamp's range. A lamp 50 m off with range 20 scores 30
    // and beats one 35 m off with range 3, which scores 32.
    auto reach = [&](const Lamp& l) { return glm::length(l.position - eye) - l.range; };
    if (lamps.size() > frameLamps_) {
        const auto keep = static_cast<std::ptrdiff_t>(frameLamps_);
        std::nth_element(lamps.begin(), lamps.begin() + keep, lamps.end(),
                         [&](const Lamp& a, const Lamp& b) { return reach(a) < reach(b); });
        lamps.resize(frameLamps_);
    }
    lamps_ = std::move(lamps);
    cells_.clear();
    // Set 0 stays empty, so number 0 can mean no lamps.
    sets_.assign(1, LampSet{});
    wide_ = -1;
}

LampSet LampPicker::Pick(Vec3 centre, float radius) const {
    std::array<std::pair<float, int>, kLampsPerSet> best;
    best.fill({0.0f, -1});
    for (size_t i = 0; i < lamps_.size(); ++i) {
        const Lamp& l = lamps_[i];
        Vec3 d = centre - l.position;
        float dist = glm::length(d);
        float gap = std::max(0.0f, dist - radius);
        // Also drops lamps of zero range, which the division below could not take.
        if (gap >= l.range) continue;
        if (l.Spot() && dist > radius) {
            // The sphere lies wholly outside the cone.
            float half = std::acos(std::clamp(l.cosHalfAngle, -1.0f, 1.0f));
            float off = std::acos(std::clamp(glm::dot(d / dist, l.axis), -1.0f, 1.0f));
            // The sphere's own angular size is allowed for: 50° off the axis of a 30° half angle
            // leaves 20°, and radius 5 at 10 m spans 30°, so the lamp stays.
            if (off - half > std::asin(std::min(1.0f, radius / dist))) continue;
        }
        float k = 1 - gap / l.range;
        float eye = glm::length(l.position - eye_) / kEyeFalloff;
        // A colour sum of 3 at half the range, 40 m from the eye, weighs 3 * 0.25 / 2 = 0.375.
        float weight = (l.color.x + l.color.y + l.color.z) * k * k / (1 + eye * eye);
        for (size_t s = 0; s < best.size(); ++s) {
            // `best` stays sorted strongest first; on equal weights the earlier lamp keeps its
            // place.
            if (best[s].second >= 0 && weight <= best[s].first) continue;
            // Shift the weaker ones down.
            for (size_t q = best.size() - 1; q > s; --q) best[q] = best[q - 1];
            best[s] = {weight, static_cast<int>(i)};
            break;
        }
    }
    LampSet set;
    for (const auto& b : best)
        if (b.second >= 0 && set.count < perSet_)
            set.lamps[static_cast<size_t>(set.count++)] = b.second;
    return set;
}

int LampPicker::SetFor(Vec3 centre, float radius) {
    if (lamps_.empty()) return 0;
    auto add = [&](const LampSet& set) {
        if (set.count == 0) return 0;
        sets_.push_back(set);
        return static_cast<int>(sets_.size() - 1);
    };
    if (radius > kCell * 0.5f) {
        // The ground, a long street: the lamps about the eye are the ones that show.
        if (wide_ < 0) wide_ = add(Pick({eye_.x, 0, eye_.z}, kCell * 2));
        return wide_;
    }
    auto ix = static_cast<int64_t>(std::floor(centre.x / kCell));
    auto iz = static_cast<int64_t>(std::floor(centre.z / kCell));
    // The mask keeps a negative iz from sign-extending over ix in the upper half.
    int64_t key = (ix << 32) ^ (iz & 0xffffffff);
    auto it = cells_.find(key);
    if (it != cells_.end()) return it->second;
    Vec3 middle{(static_cast<float>(ix) + 0.5f) * kCell, kCellHeight,
                (static_cast<float>(iz) + 0.5f) * kCell};
    // About 17 m reaches the corners of a 24 m cell from its middle; 6 m more allows for objects
    // that overhang it.
    int id = add(Pick(middle, kCell * 0.71f + kCell * 0.25f));
    cells_.emplace(key, id);
    return id;
}

Mat4 SunViewProjection(Vec3 eye, Vec3 forward, Vec3 sunDir, float reach, int size) {
    Vec3 flat = glm::length(Vec3(forward.x, 0, forward.z)) > 1e-3f
                    ? glm::normalize(Vec3(forward.x, 0, forward.z))
                    : Vec3(0, 0, 1);
    // Moved ahead so that the square covers 1.6 reach in front of the eye and 0.4 behind.
    Vec3 centre = eye + flat * (reach * 0.6f);
    centre.y = 0;
    // Under a nearly vertical sun the usual up would be parallel to the view, and lookAt would
    // break down.
    Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(centre - sunDir * 80.0f, centre, up);
    float texel = 2 * reach / static_cast<float>(size);
    Vec4 origin = view * Vec4(0, 0, 0, 1);
    // Taking off the remainder puts the world origin on a whole texel: with reach 64 and size 1024
    // a texel is 0.125 m, and 10.3 moves to 10.25.
    Vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
    view = glm::translate(Mat4(1), Vec3(-snap, 0)) * view;
    return glm::ortho(-reach, reach, -reach, reach, 1.0f, 200.0f) * view;
}

}  // namespace app
