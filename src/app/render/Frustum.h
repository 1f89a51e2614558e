#pragma once
// The six planes of a view, from its combined view and projection matrix, to skip what the view
// cannot see.
#include <algorithm>

#include "engine/core/Math.h"

namespace app {

struct Frustum {
    engine::Vec4 planes[6];

    explicit Frustum(const engine::Mat4& viewProj) {
        engine::Vec4 w{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
        for (int i = 0; i < 3; ++i) {
            engine::Vec4 row{viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]};
            planes[2 * i] = w + row;
            planes[2 * i + 1] = w - row;
        }
        for (engine::Vec4& p : planes) p /= std::max(glm::length(engine::Vec3(p)), 1e-8f);
    }

    // Whether any of the sphere is inside.
    bool Holds(engine::Vec3 centre, float radius) const {
        for (const engine::Vec4& p : planes)
            if (glm::dot(engine::Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace app
