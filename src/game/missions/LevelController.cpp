/*
 * Builds a playable level out of the chosen mission and keeps it running through respawns.
 * StartGame finds the tagged panel and minimap camera, picks a template vehicle, switches on the
 * matching track and spawns a copy of the template at the start pose. It then either resets the
 * run for a respawn or begins the recording and the ghost. The first frame runs StartGame(false).
 * The finish and taxi methods use the casyCanvas and activeTrak that StartGame stores, so it has
 * to run before them.
 */
#include "game/missions/LevelController.h"

#include <stdexcept>
#include <string>

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/BestRun.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/InGameTrackController.h"
#include "game/missions/ReplayGhost.h"
#include "game/missions/ReplayPlayer.h"
#include "game/missions/ReplayRecorder.h"
#include "game/missions/TaxiPassenger.h"
#include "game/missions/parkingDestinationController.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/SmoothCameraFollower.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

using vehiclekit::VehicleController;
using vehiclekit::VehicleSceneManager;

// Returns a reference, so StartGame can use the object without a null check of its own.
engine::SceneObject& LevelController::Tagged(const char* tag) {
    engine::SceneObject* o = GetWorld().FindWithTag(tag);
    // A level without its panel or minimap is broken scene data: say which, do not crash later.
    if (!o) throw std::runtime_error(std::string("the level has no object tagged \"") + tag + "\"");
    return *o;
}

VehicleController* LevelController::TemplateVehicle(bool isRespawn) {
    if (isRespawn) {
        VehicleSceneManager* m = VehicleSceneManager::Find(GetWorld());
        return m ? m->activePlayerVehicle.Get() : nullptr;
    }
    VehicleController* chosen =
        GameManager::instance ? GameManager::instance->SelectedCar.Get() : nullptr;
    if (chosen && !chosen->allWheels.empty()) return chosen;
    if (chosen && standInCar) chosen->Object().SetActive(false);
    return standInCar ? standInCar.Get() : chosen;
}

void LevelController::StartGame(bool isRespawn) {
    // Both lookups come before any change to the scene, so a level lacking either object throws
    // before a vehicle is hidden or a track switched on.
    engine::SceneObject& canvas = Tagged("CasyCanvas");
    engine::SceneObject& minimap = Tagged("MinimapCam");
    casyCanvas = canvas.GetComponent<CasyCanvasController>();
    if (!casyCanvas)
        throw std::runtime_error("the object tagged \"CasyCanvas\" has no CasyCanvasController");
    VehicleController* v = TemplateVehicle(isRespawn);
    if (!v) throw std::runtime_error("there is no vehicle to place: no SelectedCar, no standInCar");

    // The template stays in the scene, inactive; the player drives a copy of it.
    v->Object().SetActive(false);

    GameManager& gm = *GameManager::instance;
    if (gm.raceType == RaceType::FreeRide)
        for (auto& o : freeCityObjects)
            if (o) o->SetActive(true);
    if (gm.raceType != RaceType::FreeRide) {
        TrakKontroller& card = *gm.selectedTrack;
        // The first track that matches both the ID and the race type is taken, so two tracks with
        // ID 3 but different race types are told apart. If none matches, activeTrak and the start
        // pose stay as they were.
        for (auto& track : listOfTraks) {
            if (!track || track->ID != card.rakeTrakId || track->raceType != card.racetype)
                continue;
            track->Object().SetActive(true);
            activeTrak = track;
            standardSpanPos = activeTrak->StartTrackMission();
            if (activeTrak->raceType == RaceType::DrivingSchool)
                casyCanvas->SetActiveParkingPoints(true);
            break;
        }
    }

    // With no start object the car is placed at the world origin, unrotated.
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation = engine::Identity();
    if (standardSpanPos) {
        position = standardSpanPos->transform.Position();
        rotation = standardSpanPos->transform.Rotation();
    }
    // Spawning waits until the track is chosen, because StartTrackMission supplies the pose used
    // here.
    VehicleController& car =
        VehicleSceneManager::Of(GetWorld()).SpawnPlayerVehicle(*v, position, rotation);

    // Each spawn makes a new car object, so the minimap camera has to be pointed at it again after
    // a respawn.
    if (auto* follower = minimap.GetComponent<SmoothCameraFollower>())
        follower->Target = &car.Object();
    if (auto* detail = car.GetComponent<CarDetailController>()) detail->HideFaruriForShow();
    // A respawn does not begin another recording or look up the best run again; it only resets the
    // run and restarts a ghost that already exists.
    if (isRespawn) {
        StartAgain(car);
        if (ghost_) ghost_->Restart();
    } else if (activeTrak && GameManager::instance->driveKind != DriveKind::Demo) {
        // A mission track's drive is kept, or replayed; the title's demo is neither.
        ReplayRecorder::Begin(*this, car);
        StartGhost(car);
    }
}

// Dereferences activeTrak unchecked, so it may be called only once a track is active, as StartGame
// does.
void LevelController::StartGhost(const VehicleController& car) {
    if (GameManager::instance->driveKind != DriveKind::Play) return;
    std::optional<Replay> best = WatchableBestRun(GetWorld(), activeTrak->raceType, activeTrak->ID);
    // A best run without a recorded path gives no ghost. The path is moved out because the loaded
    // replay is dropped right after.
    if (best && !best->path.empty())
        ghost_ = &ReplayGhost::Make(GetWorld(), car.Object(), std::move(best->path));
}

// Acts only for a watched drive; with another drive kind, or no game manager left, a replay player
// is not touched.
void LevelController::Destroyed() {
    GameManager* gm = GameManager::instance.Get();
    if (!gm || gm->driveKind != DriveKind::Watch) return;
    if (ReplayPlayer* player = ReplayPlayer::Active(GetWorld()))
        GetWorld().Destroy(player->Object());
}

// The copy carries what the old car held; the track's run starts over: no parking judged,
// no fare under way, the passenger waiting at the pick-up.
void LevelController::StartAgain(VehicleController& car) {
    casyCanvas->OnRespawn();
    if (activeTrak)
        for (auto* bay :
             activeTrak->Object().GetComponentsInChildren<parkingDestinationController>(true))
            bay->ResetRun();
    // FareText is asked for after the fare is ended and the income zeroed, so the label is not
    // built from the old amount.
    if (auto* detail = car.GetComponent<CarDetailController>()) {
        detail->EndFare();
        detail->cursaIncome = 0;
        if (detail->incomeCeasTaxi) detail->incomeCeasTaxi->SetText(detail->FareText());
        if (detail->clientTaxi) detail->clientTaxi->SetActive(false);
    }
    if (engine::SceneObject* arrived =
            activeTrak ? activeTrak->Object().FindChild("Arrived") : nullptr)
        arrived->SetActive(false);
}

// Takes control away first, so the car no longer obeys the player while the finish modal is up.
// The recorder may be absent, since StartGame begins a recording only for a mission track outside
// the demo.
void LevelController::FinishTask() {
    if (auto* m = VehicleSceneManager::Find(GetWorld()); m && m->activePlayerVehicle)
        m->activePlayerVehicle->canControl = false;
    if (auto* recorder = GetComponent<ReplayRecorder>()) recorder->Finish();
    casyCanvas->ShowFinishLevelModal(activeTrak.Get());
}

// The last argument of BoardTaxiPassenger is true here, at the start of the fare, and false in
// FinishTaxiMission. Without an active track it is given null.
void LevelController::StartTaxiMission() {
    BoardTaxiPassenger(GetWorld(), activeTrak ? &activeTrak->Object() : nullptr, true);
    casyCanvas->StartTaxiMission(activeTrak.Get());
}

// Ends the recording and shows the same modal as FinishTask, but leaves canControl alone.
void LevelController::FinishTaxiMission() {
    BoardTaxiPassenger(GetWorld(), activeTrak ? &activeTrak->Object() : nullptr, false);
    if (auto* recorder = GetComponent<ReplayRecorder>()) recorder->Finish();
    casyCanvas->ShowFinishLevelModal(activeTrak.Get());
}

void LevelController::Describe(engine::Description<LevelController>& d) {
    using T = LevelController;
    d.Field("standardSpanPos", &T::standardSpanPos)
        .Field("listOfTraks", &T::listOfTraks)
        .Field("activeTrak", &T::activeTrak)
        .Field("casyCanvas", &T::casyCanvas)
        .Field("standInCar", &T::standInCar)
        .Field("freeCityObjects", &T::freeCityObjects)
        .Operation("FinishTask", &T::FinishTask)
        .Operation("StartTaxiMission", &T::StartTaxiMission)
        .Operation("FinishTaxiMission", &T::FinishTaxiMission)
        .Operation("StartGame", &T::StartGame);
}

DS_REGISTER_COMPONENT(LevelController);

}  // namespace game
