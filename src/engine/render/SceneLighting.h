#pragma once
// The scene's sky material and ambient light, one per world. The weather of a level swaps the
// sky material; the renderer reads it every frame. Scene data sets it through a
// SceneLightingSetup component. A sky material may carry its own ambient light, so swapping
// the sky for the night's also darkens everything it does not light.
#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

class SceneLighting {
public:
    SceneLighting() = default;
    explicit SceneLighting(World&) {}

    // Sky colours: "_SkyTint" overhead, "_GroundColor" at and below the horizon, scaled by the
    // "_Exposure" number (1 when unset).
    Material sky;
    Color ambientColor{0.4f, 0.4f, 0.45f, 1};

    Color SkyTop() const;
    Color SkyHorizon() const;
    // Ambient light from above: the sky's "_AmbientColor" when it has one, else ambientColor.
    Color AmbientSky() const;
    // Ambient light from below: the sky's "_AmbientGroundColor", else 60% of the light above.
    Color AmbientGround() const;
};

// Scene data's way of setting the scene's sky and ambient light: applied when created.
class SceneLightingSetup : public Component {
public:
    Material sky;
    Color ambientColor{0.4f, 0.4f, 0.45f, 1};

    static void Describe(Description<SceneLightingSetup>& d) {
        d.Field("sky", &SceneLightingSetup::sky)
            .Field("ambientColor", &SceneLightingSetup::ambientColor);
    }

protected:
    void Created() override;
};

}  // namespace engine
