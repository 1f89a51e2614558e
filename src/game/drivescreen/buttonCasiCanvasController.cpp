/*
 * Sets up the driving screen from the vehicle settings on its first frame and then answers its
 * buttons: minimap zoom, canvas swap, pause and finished parking. The zoom enum's values are
 * themselves camera sizes, so a step of the cycle goes straight to the minimap camera. Objects
 * missing from the scene are skipped.
 */
#include "game/drivescreen/buttonCasiCanvasController.h"

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/missions/QuestManagaer.h"
#include "vehiclekit/setup/VehicleSettings.h"

namespace game {

namespace {
void Show(const buttonCasiCanvasController::ObjRef& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

MinimapZoomEnum NextZoom(MinimapZoomEnum zoom) {
    switch (zoom) {
        case MinimapZoomEnum::one:
            return MinimapZoomEnum::two;
        case MinimapZoomEnum::two:
            return MinimapZoomEnum::three;
        case MinimapZoomEnum::three:
            return MinimapZoomEnum::four;
        case MinimapZoomEnum::four:
            return MinimapZoomEnum::five;
        case MinimapZoomEnum::five:
            return MinimapZoomEnum::one;
    }
    // Reached only by a number that matches no enumerator, such as one cast from an int.
    return zoom;
}

void buttonCasiCanvasController::FirstFrame() {
    minimapZoom = MinimapZoomEnum::one;
    // Steps on from one to two, so the level opens with the minimap at size 68, not 40.
    ChangeMinimapZoom();
    const auto& settings = vehiclekit::VehicleSettings::Of(GetWorld());
    if (settings.automaticGear) {
        // Only the fitting gear controls are switched on; the others keep the state the scene gave
        // them.
        Show(automaticGearbox, true);
    } else {
        Show(gearUp, true);
        Show(gearDown, true);
        Show(gearUp2, true);
        Show(gearDown2, true);
    }
    // Exactly one of the two accelerators shows, so both are set whatever the scene had.
    Show(buttonAcceleration, settings.acceleratorAsButton);
    Show(sliderAcceleration, !settings.acceleratorAsButton);
}

void buttonCasiCanvasController::ChangeMinimapZoom() {
    minimapZoom = NextZoom(minimapZoom);
    if (MinimapCam) MinimapCam->orthographicSize = float(int(minimapZoom));
}

void buttonCasiCanvasController::SwitchCanvas() {
    // The new screen first: deactivating our own object ends this call's owner.
    ObjRef next = newCanvas;
    Object().SetActive(false);
    Show(next, true);
}

void buttonCasiCanvasController::SetGamePause(bool value) {
    // Mutes through the listener and sets the shared flag; the world's clock is not touched here.
    GetWorld().Service<engine::AudioSystem>().listenerVolume = value ? 0.0f : 1.0f;
    if (GameManager::instance) GameManager::instance->gameIsPaused = value;
}

void buttonCasiCanvasController::FinishParking() {
    // Hidden first, and also when there is no quest manager to tell.
    Show(finishParkButton, false);
    if (QuestManagaer::instance) QuestManagaer::instance->FinishQuestOnTime();
}

void buttonCasiCanvasController::Describe(engine::Description<buttonCasiCanvasController>& d) {
    using T = buttonCasiCanvasController;
    d.Field("gearUp", &T::gearUp)
        .Field("gearDown", &T::gearDown)
        .Field("gearUp2", &T::gearUp2)
        .Field("gearDown2", &T::gearDown2)
        .Field("automaticGearbox", &T::automaticGearbox)
        .Field("buttonAcceleration", &T::buttonAcceleration)
        .Field("sliderAcceleration", &T::sliderAcceleration)
        .Field("finishParkButton", &T::finishParkButton)
        .Field("newCanvas", &T::newCanvas)
        .Field("MinimapCam", &T::MinimapCam)
        .Operation("ChangeMinimapZoom", &T::ChangeMinimapZoom)
        .Operation("SwitchCanvas", &T::SwitchCanvas)
        .Operation("SetGamePause", &T::SetGamePause)
        .Operation("FinishParking", &T::FinishParking);
}

DS_REGISTER_COMPONENT(buttonCasiCanvasController);

}  // namespace game
