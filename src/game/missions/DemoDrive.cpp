/*
 * Begin saves the menu's choices, writes the demo's into the game manager and loads scene 1.
 * PerFrame then polls until the level, its active track and the player's vehicle exist, starts the
 * route once, and watches for input or a finish panel. Either one leads to End, after which
 * PerFrame does nothing but see the return to scene 0 through.
 */
#include "game/missions/DemoDrive.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/InGameTrackController.h"
#include "game/missions/LevelController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

void DemoDrive::Begin(GameManager& gm, TrakKontroller& track, SkyMaterialSelected weather,
                      vehiclekit::VehicleController* car) {
    // Must come before the assignments below, which overwrite these same fields. The values are
    // matched by position, so their order has to follow the members of Choices.
    before_ = {gm.raceType,    gm.selectedTrack,       gm.selectedTrackID,
               gm.SelectedCar, gm.skyMaterialSelected, gm.loadStateIntro};
    activityAtStart_ = GetWorld().Service<engine::Input>().Activity();
    gm.driveKind = DriveKind::Demo;
    gm.raceType = track.racetype;
    gm.SetSelektedTrak(&track);
    gm.skyMaterialSelected = weather;
    if (car) {
        gm.KeepHandedVehicle(car);
        gm.SelectedCar = car;
    }
    gm.LoadScene(1);
}

void DemoDrive::PerFrame() {
    engine::World& world = GetWorld();
    GameManager* gm = GameManager::instance.Get();
    if (!gm) return;
    if (ending_) {
        // A key that also paused the level must not hold the way back.
        world.GetTime().timeScale = 1;
        if (gm->SceneChangePending()) return;
        if (gm->driveKind == DriveKind::Play)
            world.Destroy(Object());  // the title screen is back
        else
            BackToTitle(*gm);  // pressed while the level was still loading
        return;
    }
    // Tested ahead of the pending-change check, so input during loading also ends the demo.
    if (world.Service<engine::Input>().Activity() != activityAtStart_) {
        End();
        return;
    }
    if (gm->SceneChangePending()) return;
    engine::SceneObject* holder = world.FindWithTag("LevelController");
    auto* level = holder ? holder->GetComponent<LevelController>() : nullptr;
    auto* manager = vehiclekit::VehicleSceneManager::Find(world);
    if (!level || !level->activeTrak || !manager || !manager->activePlayerVehicle) return;
    if (!driving_) {
        driving_ = true;
        if (level->casyCanvas) level->casyCanvas->CloseFirstTimeModal();
        level->activeTrak->DriveRoute();
    }
    CasyCanvasController* panel = level->casyCanvas.Get();
    bool parked =
        panel && ((panel->parkingLevelModal && panel->parkingLevelModal->ActiveInHierarchy()) ||
                  (panel->finishTaxiModal && panel->finishTaxiModal->ActiveInHierarchy()));
    // Unscaled time keeps counting at a timeScale of 0. The sum is not reset if the panel closes:
    // 4 seconds shown, then 2 more, reach the default 6.
    if (parked) parked_ += world.GetTime().unscaledDeltaTime;
    if (parked_ >= parkedSeconds) End();
}

// Setting ending_ sends later frames into PerFrame's first branch, so this runs once.
void DemoDrive::End() {
    ending_ = true;
    GameManager& gm = *GameManager::instance;
    gm.raceType = before_.raceType;
    gm.selectedTrack = before_.selectedTrack;
    gm.selectedTrackID = before_.selectedTrackID;
    gm.SelectedCar = before_.selectedCar;
    gm.skyMaterialSelected = before_.weather;
    GetWorld().GetTime().timeScale = 1;
    BackToTitle(gm);
}

// Can be called again safely, since before_ is only read here.
void DemoDrive::BackToTitle(GameManager& gm) {
    // The title screen it came from; the screen asked for next time stays as it was.
    gm.loadStateIntro = IntroState::Intro;
    gm.searchForGC = true;
    gm.LoadScene(0);
    gm.loadStateIntro = before_.loadStateIntro;
}

DS_REGISTER_COMPONENT(DemoDrive);

}  // namespace game
