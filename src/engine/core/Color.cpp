/*
 * Blends two colours component by component, alpha included, with t held between 0 and 1.
 */
#include "engine/core/Color.h"

#include <algorithm>

namespace engine {

Color Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace engine
