// The pointer step of the test script language: the player's vehicle points at an object, as a
// parking quest has it do, or stops pointing.
#include "engine/scene/ScriptSteps.h"
#include "engine/scene/World.h"
#include "game/vehicle/CarAttachmentsController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

namespace {

bool PointAt(engine::ScriptContext& ctx) {
    auto* m = vehiclekit::VehicleSceneManager::Find(ctx.world);
    vehiclekit::VehicleController* car = m ? m->activePlayerVehicle.Get() : nullptr;
    auto* pointers = car ? car->GetComponent<CarAttachmentsController>() : nullptr;
    if (!pointers) {
        ctx.error = "the player's vehicle has no CarAttachmentsController";
        return false;
    }
    if (ctx.args.size() != 1) {
        ctx.error = "point-at takes one object path, or 'off'";
        return false;
    }
    if (ctx.args[0] == "off") {
        pointers->StopPointing();
        return true;
    }
    engine::SceneObject* goal = ctx.world.Find(ctx.args[0]);
    if (!goal) {
        ctx.error = "no object at " + ctx.args[0];
        return false;
    }
    pointers->StartPointing(goal);
    return true;
}

[[maybe_unused]] const bool registered = [] {
    engine::ScriptSteps::Add({"point-at",
                              "point-at PATH|off  the player's vehicle points its direction "
                              "pointers at the object, or stops pointing",
                              PointAt});
    return true;
}();

}  // namespace

}  // namespace game
