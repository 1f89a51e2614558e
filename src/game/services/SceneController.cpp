/*
 * Sets the scene's sky, sun and lamps from the selected weather, and at night switches on the
 * player's low beams once. The first frame takes the selection from the game manager before
 * applying it. The beams wait in beamsPending_ until PerFrame finds an active player vehicle.
 */
#include "game/services/SceneController.h"

#include "engine/render/SceneLighting.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

void SceneController::FirstFrame() {
    // Without a game manager the value from the scene data stays in use.
    if (GameManager* gm = GameManager::instance.Get())
        skyMaterialSelected = gm->GetSkyMaterialSelected();
    SetSceneLight();
    beamsPending_ = skyMaterialSelected == SkyMaterialSelected::Night;
}

void SceneController::PerFrame() {
    if (!beamsPending_) return;
    auto* m = vehiclekit::VehicleSceneManager::Find(GetWorld());
    vehiclekit::VehicleController* car = m ? m->activePlayerVehicle.Get() : nullptr;
    // The vehicle may not exist yet on the first frames, so the request stays pending and is tried
    // again on the next one.
    if (!car) return;
    car->lowBeamHeadLightsOn = true;  // the player may switch them off again
    beamsPending_ = false;
}

// Can also be called as a bound operation. It applies the current skyMaterialSelected but does not
// touch beamsPending_, so a later change to Night does not switch the beams on.
void SceneController::SetSceneLight() {
    engine::SceneLighting& lighting = GetWorld().Service<engine::SceneLighting>();
    // An unset sun or lamp is skipped. Rain turns both off, so it is lit by neither.
    auto light = [this](bool sun, bool lamps) {
        if (engine::SceneObject* s = DaySun.Get()) s->SetActive(sun);
        for (const auto& lamp : NightLights)
            if (engine::SceneObject* o = lamp.Get()) o->SetActive(lamps);
    };
    switch (skyMaterialSelected) {
        case SkyMaterialSelected::Day:
            lighting.sky = Day;
            light(true, false);
            break;
        case SkyMaterialSelected::Rain:
            lighting.sky = Rain;
            light(false, false);
            break;
        case SkyMaterialSelected::Night:
            lighting.sky = Night;
            light(false, true);
            break;
        default:
            break;  // an unknown weather leaves the scene as its data set it
    }
}

void SceneController::Describe(engine::Description<SceneController>& d) {
    d.Field("Day", &SceneController::Day)
        .Field("Rain", &SceneController::Rain)
        .Field("Night", &SceneController::Night)
        .Field("DaySun", &SceneController::DaySun)
        .Field("NightLights", &SceneController::NightLights)
        .Field("skyMaterialSelected", &SceneController::skyMaterialSelected)
        .Operation("SetSceneLight", &SceneController::SetSceneLight);
}

DS_REGISTER_COMPONENT(SceneController);

}  // namespace game
