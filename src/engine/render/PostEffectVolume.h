#pragma once
// A full-screen effect blended in by its weight: drawn as a colour wash whose strength is the
// tint's alpha times the weight. Game code fades effects by writing the weight.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class PostEffectVolume : public Component {
public:
    float weight = 1;
    Color tint{1, 1, 1, 0};
    // Later in priority blends over earlier.
    float priority = 0;

    // The weight as it blends: 0 to 1.
    float EffectiveWeight() const;

    static void Describe(Description<PostEffectVolume>& d) {
        d.Field("weight", &PostEffectVolume::weight)
            .Field("tint", &PostEffectVolume::tint)
            .Field("priority", &PostEffectVolume::priority);
    }
};

}  // namespace engine
