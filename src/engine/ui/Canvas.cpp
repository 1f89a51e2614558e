#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
        screenSize.x <= 0 || screenSize.y <= 0)
        return 1.0f;
    // Blending in log space keeps the scale symmetric: twice as wide and half as tall is 1.
    float w = std::log2(screenSize.x / referenceResolution.x);
    float h = std::log2(screenSize.y / referenceResolution.y);
    float m = Clamp01(matchWidthOrHeight);
    return std::exp2(w + (h - w) * m);
}

DS_REGISTER_COMPONENT(Canvas);

}  // namespace engine
