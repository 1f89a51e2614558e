/*
 * Holds what the level controller needs to start one track: StartTrackMission switches its objects
 * on and gives the start pose, while DriveRoute separately sends the player's vehicle along the
 * route.
 */
#include "game/missions/InGameTrackController.h"

#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

engine::Ref<engine::SceneObject> InGameTrackController::StartTrackMission() {
    for (auto& asset : trackAssets)
        if (asset) asset->SetActive(true);
    // May be empty; LevelController::StartGame then places the vehicle at the world origin.
    return spawnPosition;
}

void InGameTrackController::DriveRoute() {
    auto* manager = vehiclekit::VehicleSceneManager::Find(GetWorld());
    vehiclekit::VehicleController* car = manager ? manager->activePlayerVehicle.Get() : nullptr;
    if (!car || route.empty()) return;
    auto* pilot = car->GetComponent<vehiclekit::Autopilot>();
    // An autopilot already on the vehicle is reused, so a second call gives it the route again and
    // adds no second component.
    if (!pilot) pilot = &car->Object().AddComponent<vehiclekit::Autopilot>();
    pilot->waypoints = route;
    pilot->reverseFrom = reverseFrom;
    pilot->waypointRadius = 2;  // bays sit close to the turns that lead into them
    // Comes last, after the points, reversing index and radius are in place.
    pilot->FollowWaypoints();
}

void InGameTrackController::Describe(engine::Description<InGameTrackController>& d) {
    using T = InGameTrackController;
    d.Field("ID", &T::ID)
        .Field("spawnPosition", &T::spawnPosition)
        .Field("raceType", &T::raceType)
        .Field("trackAssets", &T::trackAssets)
        .Field("route", &T::route)
        .Field("reverseFrom", &T::reverseFrom)
        .Operation("DriveRoute", &T::DriveRoute);
}

DS_REGISTER_COMPONENT(InGameTrackController);

}  // namespace game
