#pragma once
// One weather button: hands its weather to the game manager.
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace game {

class WeatherSelectionController : public engine::Behaviour {
public:
    SkyMaterialSelected skyMaterialSelected = SkyMaterialSelected::Day;

    void SelectWeather();

    static void Describe(engine::Description<WeatherSelectionController>& d);
};

}  // namespace game
