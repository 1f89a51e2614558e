/*
 * Exposes the slider by name so that scene data can fill the reference.
 */
#include "game/core/LoadMenuController.h"

#include "engine/ui/Slider.h"

namespace game {

void LoadMenuController::Describe(engine::Description<LoadMenuController>& d) {
    d.Field("slider", &LoadMenuController::slider);
}

DS_REGISTER_COMPONENT(LoadMenuController);

}  // namespace game
