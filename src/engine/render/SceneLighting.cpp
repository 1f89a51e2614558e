#include "engine/render/SceneLighting.h"

#include "engine/scene/World.h"

namespace engine {

namespace {
Color Exposed(Color c, float exposure) {
    return {c.r * exposure, c.g * exposure, c.b * exposure, c.a};
}
}  // namespace

Color SceneLighting::SkyTop() const {
    Color c = sky.HasColor("_SkyTint") ? sky.GetColor("_SkyTint") : Color{0.36f, 0.56f, 0.86f, 1};
    return Exposed(c, sky.GetFloat("_Exposure", 1));
}

Color SceneLighting::SkyHorizon() const {
    Color c =
        sky.HasColor("_GroundColor") ? sky.GetColor("_GroundColor") : Color{0.72f, 0.8f, 0.9f, 1};
    return Exposed(c, sky.GetFloat("_Exposure", 1));
}

void SceneLightingSetup::Created() {
    auto& lighting = GetWorld().Service<SceneLighting>();
    lighting.sky = sky;
    lighting.ambientColor = ambientColor;
}

DS_REGISTER_COMPONENT(SceneLightingSetup);

}  // namespace engine
