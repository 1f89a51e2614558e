#include "engine/render/PostEffectVolume.h"

#include "engine/core/Math.h"

namespace engine {

// Fades may overshoot a little past 0 or 1; the blend never does.
float PostEffectVolume::EffectiveWeight() const {
    return IsActiveAndEnabled() ? Clamp01(weight) : 0;
}

DS_REGISTER_COMPONENT(PostEffectVolume);

}  // namespace engine
