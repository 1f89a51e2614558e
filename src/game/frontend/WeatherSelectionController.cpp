/*
 * Passes this button's weather to the game manager through its selectedWeather call; without a
 * game manager the press does nothing, and this component keeps no record of the choice.
 */
#include "game/frontend/WeatherSelectionController.h"

#include "game/core/GameManager.h"

namespace game {

void WeatherSelectionController::SelectWeather() {
    if (GameManager* gm = GameManager::instance.Get()) gm->selectedWeather(skyMaterialSelected);
}

void WeatherSelectionController::Describe(engine::Description<WeatherSelectionController>& d) {
    d.Field("skyMaterialSelected", &WeatherSelectionController::skyMaterialSelected)
        .Operation("SelectWeather", &WeatherSelectionController::SelectWeather);
}

DS_REGISTER_COMPONENT(WeatherSelectionController);

}  // namespace game
