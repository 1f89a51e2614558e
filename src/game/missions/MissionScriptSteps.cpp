// The mission step of the test script language: hand the player's vehicle to the autopilot
// along the route of the track being driven.
#include "engine/scene/ScriptSteps.h"
#include "engine/scene/World.h"
#include "game/missions/InGameTrackController.h"
#include "game/missions/LevelController.h"

namespace game {

namespace {

bool DriveRoute(engine::ScriptContext& ctx) {
    engine::SceneObject* holder = ctx.world.FindWithTag("LevelController");
    auto* level = holder ? holder->GetComponent<LevelController>() : nullptr;
    if (!level || !level->activeTrak) {
        ctx.error = "no track is being driven";
        return false;
    }
    if (level->activeTrak->route.empty()) {
        ctx.error = "the track " + level->activeTrak->Object().Path() + " has no route";
        return false;
    }
    level->activeTrak->DriveRoute();
    return true;
}

[[maybe_unused]] const bool registered = [] {
    engine::ScriptSteps::Add({"drive-route",
                              "drive-route  the autopilot drives the player's vehicle along the "
                              "route of the track being driven, into its bay",
                              DriveRoute});
    return true;
}();

}  // namespace

}  // namespace game
