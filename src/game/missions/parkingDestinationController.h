#pragma once
// A parking bay judged by its four corner points, or a taxi fare's pick-up and drop-off: counts
// the touched corners for the mission panel's stars and starts and ends the fare.
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameTypes.h"

namespace game {

class CasyCanvasController;
class LevelController;
class ParkingPoint;

class parkingDestinationController : public engine::Behaviour {
public:
    int hitPoints = 0;  // the count last reported to the panel
    engine::Ref<ParkingPoint> pp1, pp2, pp3, pp4;
    engine::Ref<CasyCanvasController> casyCanvas;
    TaxiMissionLocation currentPlayerLocationType = TaxiMissionLocation::NotArrived;
    engine::Ref<engine::SceneObject> taxiStart, taxiDestination, route;
    engine::Ref<LevelController> lc;

    void SetParkingPoints(int ppNr, bool value);
    void SetTaxiState(TaxiMissionLocation lt);
    void StartTaxiMission();
    void FinishTaxiMission();
    // The track starts over: no corner touched, the fare's pick-up shown again.
    void ResetRun();

    static void Describe(engine::Description<parkingDestinationController>& d);

protected:
    void FirstFrame() override;

private:
    void SetControl(bool controllable);
};

}  // namespace game
