#pragma once
// Starts the chosen mission in the level: switches its track on, places a copy of the chosen
// vehicle at its start, and relays the mission's end and the taxi fare's steps to the panel.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "vehiclekit/control/VehicleController.h"

namespace game {

class CasyCanvasController;
class InGameTrackController;
class ReplayGhost;

class LevelController : public engine::Behaviour {
public:
    // The start pose: the scene's own (the free city), replaced by the track's once one is taken.
    engine::Ref<engine::SceneObject> standardSpanPos;
    std::vector<engine::Ref<InGameTrackController>> listOfTraks;
    engine::Ref<InGameTrackController> activeTrak;
    engine::Ref<CasyCanvasController> casyCanvas;
    // Driven when the game manager holds no vehicle that can drive (the level run on its own,
    // or a garage display car without wheels).
    engine::Ref<vehiclekit::VehicleController> standInCar;
    // What only a free-city drive switches on (the town's traffic): missions run on empty roads.
    std::vector<engine::Ref<engine::SceneObject>> freeCityObjects;

    void StartGame(bool isRespawn);
    void FinishTask();
    void StartTaxiMission();
    void FinishTaxiMission();

    static void Describe(engine::Description<LevelController>& d);

protected:
    void FirstFrame() override { StartGame(false); }
    // A run watched from a track card ends with the level, however the level is left.
    void Destroyed() override;

private:
    vehiclekit::VehicleController* TemplateVehicle(bool isRespawn);
    void StartAgain(vehiclekit::VehicleController& car);
    // The track's best run drives beside the player's own drives, not beside a watched one.
    void StartGhost(const vehiclekit::VehicleController& car);
    engine::SceneObject& Tagged(const char* tag);

    engine::Ref<ReplayGhost> ghost_;
};

}  // namespace game
