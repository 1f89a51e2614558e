#pragma once
// One mission track placed in the level: its number and kind (matching a menu card), where the
// vehicle starts, the route the autopilot and the player's markers follow, and the objects that
// belong to it (bays, markers, signs), all off until the track is taken.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameTypes.h"

namespace game {

class InGameTrackController : public engine::Behaviour {
public:
    int ID = 0;  // the rakeTrakId of the menu card that stands for this track
    engine::Ref<engine::SceneObject> spawnPosition;
    RaceType raceType = RaceType::DrivingSchool;
    std::vector<engine::Ref<engine::SceneObject>> trackAssets;
    // Points from the start to the bay, for the autopilot; from reverseFrom on it backs up.
    std::vector<engine::Ref<engine::SceneObject>> route;
    int reverseFrom = -1;  // -1: forwards all the way

    // Switches the track's objects on, in list order, and returns its start pose.
    engine::Ref<engine::SceneObject> StartTrackMission();
    // Hands the vehicle to the autopilot along `route`.
    void DriveRoute();

    static void Describe(engine::Description<InGameTrackController>& d);
};

}  // namespace game
