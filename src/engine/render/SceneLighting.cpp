/*
 * Derives sky and ambient colours from the sky material's named properties, with a fallback for
 * each one the material lacks. The getters compute on every call, so a swapped material shows at
 * the next read. SceneLightingSetup hands its values to the world's SceneLighting once, when
 * created.
 */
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

Color SceneLighting::AmbientSky() const {
    return sky.HasColor("_AmbientColor") ? sky.GetColor("_AmbientColor") : ambientColor;
}

Color SceneLighting::AmbientGround() const {
    if (sky.HasColor("_AmbientGroundColor")) return sky.GetColor("_AmbientGroundColor");
    // Goes through AmbientSky, so a sky that sets only _AmbientColor also colours the light from
    // below: 0.5 above gives 0.3 here.
    Color c = AmbientSky();
    return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a};
}

void SceneLightingSetup::Created() {
    auto& lighting = GetWorld().Service<SceneLighting>();
    lighting.sky = sky;
    lighting.ambientColor = ambientColor;
}

DS_REGISTER_COMPONENT(SceneLightingSetup);

}  // namespace engine
