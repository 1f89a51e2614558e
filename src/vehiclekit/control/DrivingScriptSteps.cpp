// Driving steps of the test script language: set the player's driving input, hand a vehicle to
// the autopilot, place a vehicle template as the player's vehicle.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Text.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptSteps.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace vehiclekit {

using namespace engine;

namespace {

// The whole text must be a number: "1.5" is accepted, while "1.5m", an empty text and a value too
// large for a float give nullopt.
std::optional<float> Number(const std::string& s) {
    float v = 0;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
    // NaN and infinity would spread through the physics of the whole scene.
    if (err != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The false result lets a step report its error and end in a single return statement.
bool Fail(ScriptContext& ctx, std::string message) {
    ctx.error = std::move(message);
    return false;
}

// "player" is the active player vehicle; anything else an object path.
VehicleController* VehicleAt(World& world, const std::string& path) {
    // A null result covers a world without a manager, no active player vehicle, an unknown path
    // and an object without a controller, so callers need one check.
    if (path == "player") {
        VehicleSceneManager* m = VehicleSceneManager::Find(world);
        return m ? m->activePlayerVehicle.Get() : nullptr;
    }
    SceneObject* o = world.Find(path);
    return o ? o->GetComponent<VehicleController>() : nullptr;
}

bool Drive(ScriptContext& ctx) {
    VehicleInput& input = VehicleInput::Of(ctx.world);
    // Tested before the argument count, which would reject a single argument.
    if (ctx.args.size() == 1 && ctx.args[0] == "off") {
        input.ClearScriptInput();
        return true;
    }
    if (ctx.args.size() < 3 || ctx.args.size() > 5)
        return Fail(ctx, "usage: drive THROTTLE BRAKE STEER [HANDBRAKE [BOOST]], or drive off");
    // Zeros stand in for an omitted handbrake and boost: "drive 1 0 -0.5" gives throttle 1, brake
    // 0, steer -0.5 and 0 for the others. The count check above keeps the index within the five
    // places.
    float v[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < ctx.args.size(); ++i) {
        auto n = Number(ctx.args[i]);
        if (!n) return Fail(ctx, "expected a number, not \"" + ctx.args[i] + "\"");
        v[i] = *n;
    }
    // Gear buttons stay unpressed and autoReverse stays on, as the step has no arguments for them.
    // The numbers are not clamped here.
    DriverInput in;
    in.throttle = v[0];
    in.brake = v[1];
    in.steer = v[2];
    in.handbrake = v[3];
    in.boost = v[4];
    // Reached only when every number was read, so a faulty step leaves the earlier input in force.
    // The input then stays until another "drive" step replaces or clears it.
    input.SetScriptInput(in);
    return true;
}

bool HandToAutopilot(ScriptContext& ctx) {
    const bool off = ctx.args.size() == 2 && ctx.args[1] == "off";
    // Either form guarantees args[0], which the lookup below reads.
    if (!off && ctx.args.size() != 4)
        return Fail(ctx, "usage: autopilot VEHICLE X Y Z, or autopilot VEHICLE off");
    VehicleController* v = VehicleAt(ctx.world, ctx.args[0]);
    if (!v) return Fail(ctx, "no vehicle at \"" + ctx.args[0] + "\"");
    Autopilot* pilot = v->GetComponent<Autopilot>();
    if (off) {
        // Letting go of a vehicle that has no autopilot counts as success, and none is added for
        // it.
        if (pilot) pilot->Release();
        return true;
    }
    // Read in full before the vehicle is touched, so a bad coordinate neither adds an autopilot
    // nor redirects one.
    Vec3 target;
    for (int i = 0; i < 3; ++i) {
        // args[0] names the vehicle, so X, Y and Z are args[1] to args[3].
        auto n = Number(ctx.args[size_t(i) + 1]);
        if (!n) return Fail(ctx, "expected a number, not \"" + ctx.args[size_t(i) + 1] + "\"");
        target[i] = *n;
    }
    if (!pilot) pilot = &v->Object().AddComponent<Autopilot>();
    // Only sets the goal; the step ends at once and the driving happens as the vehicle asks for
    // input. An existing autopilot is reused and leaves its waypoints for this point.
    pilot->DriveTo(target);
    return true;
}

bool Spawn(ScriptContext& ctx) {
    if (ctx.args.size() != 4 && ctx.args.size() != 5)
        return Fail(ctx, "usage: spawn TEMPLATE X Y Z [YAW]");
    SceneObject* t = ctx.world.Service<SceneManager>().Loader().Template(ctx.args[0]);
    // An unknown template and one without a VehicleController end in the same error.
    VehicleController* templ = t ? t->GetComponent<VehicleController>() : nullptr;
    if (!templ) return Fail(ctx, "no vehicle template \"" + ctx.args[0] + "\"");
    // The fourth place is the yaw, which stays 0 when omitted. With "spawn T 1 0 5 90", args[4]
    // goes to v[3].
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < ctx.args.size(); ++i) {
        auto n = Number(ctx.args[i]);
        if (!n) return Fail(ctx, "expected a number, not \"" + ctx.args[i] + "\"");
        v[i - 1] = *n;
    }
    // Of creates the manager when the world has none, so a script can spawn without preparing one.
    // The numbers are all read by now, so a bad one leaves no half-made vehicle.
    VehicleSceneManager::Of(ctx.world).SpawnPlayerVehicle(*templ, {v[0], v[1], v[2]},
                                                          Euler(0, v[3], 0));
    return true;
}

bool ExpectNear(ScriptContext& ctx) {
    if (ctx.args.size() != 5) return Fail(ctx, "usage: expect-near VEHICLE X Y Z METRES");
    VehicleController* v = VehicleAt(ctx.world, ctx.args[0]);
    if (!v) return Fail(ctx, "no vehicle at \"" + ctx.args[0] + "\"");
    // The loop fills all four before they are read: the point in the first three, the allowed
    // distance in the last.
    float n[4];
    for (size_t i = 0; i < 4; ++i) {
        auto x = Number(ctx.args[i + 1]);
        if (!x) return Fail(ctx, "expected a number, not \"" + ctx.args[i + 1] + "\"");
        n[i] = *x;
    }
    const Vec3 at = v->GetTransform().Position();
    // Height counts, unlike in the autopilot's own arrival test: 3 m to the side and 4 m up make a
    // gap of 5 m.
    const float gap = glm::length(at - Vec3(n[0], n[1], n[2]));
    // A gap equal to the limit passes; a negative limit fails for any position.
    if (gap > n[3])
        return Fail(ctx, "expected " + ctx.args[0] + " within " + ctx.args[4] + " m of (" +
                             ctx.args[1] + ", " + ctx.args[2] + ", " + ctx.args[3] +
                             "), but it is " + text::Real(gap) + " m away at (" + text::Real(at.x) +
                             ", " + text::Real(at.y) + ", " + text::Real(at.z) + ")");
    return true;
}

// Initialising this constant is what registers the steps, during static initialisation, so
// ScriptSteps::Add has to work that early. Its value is never read, hence maybe_unused.
[[maybe_unused]] const bool registered = [] {
    ScriptSteps::Add({"drive",
                      "drive THROTTLE BRAKE STEER [HANDBRAKE [BOOST]]  sets the player's driving "
                      "input (0..1, steer -1..1); 'drive off' gives the controls back",
                      Drive});
    ScriptSteps::Add({"autopilot",
                      "autopilot VEHICLE X Y Z  drives the vehicle at VEHICLE (a path, or "
                      "'player') to the point and stops; 'autopilot VEHICLE off' lets go",
                      HandToAutopilot});
    ScriptSteps::Add({"spawn",
                      "spawn TEMPLATE X Y Z [YAW]  places a copy of a vehicle template as the "
                      "player's vehicle, controllable, engine running",
                      Spawn});
    ScriptSteps::Add({"expect-near",
                      "expect-near VEHICLE X Y Z METRES  the vehicle is within METRES of the point",
                      ExpectNear});
    return true;
}();

}  // namespace

}  // namespace vehiclekit
