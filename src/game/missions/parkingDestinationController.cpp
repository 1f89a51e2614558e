/*
 * Tracks how much of a parking bay is covered and switches a taxi fare between its pick-up and
 * drop-off. Corner changes update flags on the four points, and the resulting count goes to the
 * canvas found on the first frame. Taxi states lead to scene objects being shown or hidden,
 * vehicle control being taken away and the level controller being told. A reset puts both parts
 * back to their starting state.
 */
#include "game/missions/parkingDestinationController.h"

#include "engine/scene/World.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/LevelController.h"
#include "game/missions/ParkingPoint.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

void parkingDestinationController::FirstFrame() {
    hitPoints = 0;
    engine::SceneObject* canvas = GetWorld().FindWithTag("CasyCanvas");
    casyCanvas = canvas ? canvas->GetComponent<CasyCanvasController>() : nullptr;
}

// The corner number is 1-based; a number outside 1 to 4 or an unset corner changes no flag.
void parkingDestinationController::SetParkingPoints(int ppNr, bool value) {
    ParkingPoint* corners[] = {pp1.Get(), pp2.Get(), pp3.Get(), pp4.Get()};
    if (ppNr >= 1 && ppNr <= 4 && corners[ppNr - 1]) corners[ppNr - 1]->isTouched = value;
    // Recounting the flags instead of adjusting a total keeps repeated calls harmless: with
    // corners 1 and 2 touched, touching 3 reports 3, and touching 3 again still counts 3 and
    // returns early.
    int count = 0;
    for (ParkingPoint* p : corners)
        if (p && p->isTouched) ++count;
    if (count == hitPoints) return;
    hitPoints = count;
    casyCanvas->SetGoodParkingPoints(count, false);
}

// States other than Start and Finish are only recorded.
void parkingDestinationController::SetTaxiState(TaxiMissionLocation lt) {
    currentPlayerLocationType = lt;
    if (lt == TaxiMissionLocation::Finish)
        FinishTaxiMission();
    else if (lt == TaxiMissionLocation::Start)
        StartTaxiMission();
}

void parkingDestinationController::SetControl(bool controllable) {
    // Without a scene manager or an active vehicle this does nothing.
    if (auto* m = vehiclekit::VehicleSceneManager::Find(GetWorld()); m && m->activePlayerVehicle)
        m->activePlayerVehicle->canControl = controllable;
}

void parkingDestinationController::StartTaxiMission() {
    if (taxiStart) taxiStart->SetActive(false);
    if (taxiDestination) taxiDestination->SetActive(true);
    if (route) route->SetActive(true);
    SetControl(false);  // until the fare's start panel is closed
    lc->StartTaxiMission();
}

void parkingDestinationController::FinishTaxiMission() {
    SetControl(false);
    if (taxiDestination) taxiDestination->SetActive(false);
    if (route) route->SetActive(false);
    lc->FinishTaxiMission();
}

void parkingDestinationController::ResetRun() {
    for (ParkingPoint* p : {pp1.Get(), pp2.Get(), pp3.Get(), pp4.Get()})
        if (p) p->isTouched = false;
    // Must be cleared along with the flags: a leftover 1 would make the next run's first touch
    // look already reported.
    hitPoints = 0;
    currentPlayerLocationType = TaxiMissionLocation::NotArrived;
    // With no pick-up set, the drop-off and route keep their current visibility.
    if (taxiStart) {
        taxiStart->SetActive(true);
        if (taxiDestination) taxiDestination->SetActive(false);
        if (route) route->SetActive(false);
    }
}

void parkingDestinationController::Describe(engine::Description<parkingDestinationController>& d) {
    using T = parkingDestinationController;
    // The names are separate strings, so renaming a member does not change the name it is
    // described under.
    d.Field("hitPoints", &T::hitPoints)
        .Field("pp1", &T::pp1)
        .Field("pp2", &T::pp2)
        .Field("pp3", &T::pp3)
        .Field("pp4", &T::pp4)
        .Field("casyCanvas", &T::casyCanvas)
        .Field("currentPlayerLocationType", &T::currentPlayerLocationType)
        .Field("taxiStart", &T::taxiStart)
        .Field("taxiDestination", &T::taxiDestination)
        .Field("route", &T::route)
        .Field("lc", &T::lc);
}

DS_REGISTER_COMPONENT(parkingDestinationController);

}  // namespace game
