/*
 * Fades two post-effect volumes towards their flags. Step works out one weight change from the
 * frame time and applies it to both through Fade, which raises or lowers the volume's own weight,
 * so a flag that flips midway continues from the current value.
 */
#include "game/vehicle/GraphicEffectsController.h"

#include <algorithm>

#include "engine/render/PostEffectVolume.h"
#include "engine/scene/World.h"

namespace game {

void GraphicEffectsController::PerFrame() {
    Step(float(GetWorld().GetTime().deltaTime));
}

void GraphicEffectsController::Step(float dt) {
    // At interpSpeed 5 a 0.02 s frame moves the weight by 0.1; a 0.3 s frame would give 1.5 and is
    // held to 1.
    const float s = std::clamp(interpSpeed * dt, 0.0f, 1.0f);
    Fade(isNitrous, NitrousEffect.Get(), s);
    Fade(isHyperSpeed, HyperSpeedEffect.Get(), s);
}

void GraphicEffectsController::Fade(bool on, engine::SceneObject* effect, float step) {
    if (!effect) return;
    auto* volume = effect->GetComponent<engine::PostEffectVolume>();
    if (!volume) return;
    // The weight may end one step past 0 or 1, where it stops; the volume clamps what it draws.
    float& w = volume->weight;
    if (on && w <= 1) {
        effect->SetActive(true);
        w += step;
        // Both effects write interp, so it holds the weight of whichever changed last.
        interp = w;
    } else if (!on && w >= 0) {
        w -= step;
        interp = w;
    }
}

void GraphicEffectsController::Describe(engine::Description<GraphicEffectsController>& d) {
    using T = GraphicEffectsController;
    d.Field("HyperSpeedEffect", &T::HyperSpeedEffect)
        .Field("NitrousEffect", &T::NitrousEffect)
        .Field("interpSpeed", &T::interpSpeed)
        .Field("isNitrous", &T::isNitrous)
        .Field("isHyperSpeed", &T::isHyperSpeed);
}

DS_REGISTER_COMPONENT(GraphicEffectsController);

}  // namespace game
