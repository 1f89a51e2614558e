/*
 * Works out the input that one vehicle gets in one step. GatherDriverInput walks the slot table,
 * skips slots the vehicle does not qualify for, and asks each remaining source through ReadInput
 * whether it is driving. A rank is finished before its result is returned, so that sources sharing
 * it can be merged.
 */
#include "vehiclekit/control/DriverInputSources.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace vehiclekit {

using engine::Component;

namespace {

// Carries what the find functions need as a parameter, since lambdas stored as plain function
// pointers cannot capture.
struct Context {
    VehicleController& vehicle;
    ExternalInput& external;
};

DriverInputSource* Enabled(Component* c) {
    if (!c || !c->IsActiveAndEnabled()) return nullptr;
    // A component that is no DriverInputSource gives null and is treated as absent.
    return dynamic_cast<DriverInputSource*>(c);
}

// Entries must stay sorted with equal ranks next to each other, because GatherDriverInput ends a
// rank when the number changes.
struct Slot {
    int rank;           // lower ranks drive first
    bool needsControl;  // only while the vehicle's canControl is set
    bool playerOnly;    // only for the active player vehicle
    DriverInputSource* (*find)(Context&);
};

// The priority list.
constexpr Slot kSlots[] = {
    {0, false, false, [](Context& c) { return Enabled(c.vehicle.OwnAutopilot()); }},
    {1, false, false, [](Context& c) -> DriverInputSource* { return &c.external; }},
    {2, true, false, [](Context& c) { return Enabled(c.vehicle.inputSource.Get()); }},
    {3, true, true, [](Context& c) { return &VehicleInput::Of(c.vehicle.GetWorld()).Script(); }},
    {4, true, true, [](Context& c) { return &VehicleInput::Of(c.vehicle.GetWorld()).Keyboard(); }},
    {4, true, true, [](Context& c) { return VehicleInput::Of(c.vehicle.GetWorld()).OnScreen(); }},
};

bool IsPlayerVehicle(const VehicleController& v) {
    // Find rather than Of, so that asking does not create a manager.
    const VehicleSceneManager* m = VehicleSceneManager::Find(v.GetWorld());
    return m && m->activePlayerVehicle.Get() == &v;
}

}  // namespace

bool ExternalInput::ReadInput(const VehicleController&, DriverInput& in) {
    // An input of all zeros still counts as driving and shuts out lower ranks; only an empty one
    // lets them through.
    if (!input) return false;
    in = *input;
    return true;
}

DriverInput MergeDriverInput(const DriverInput& a, const DriverInput& b) {
    DriverInput m = a;
    m.throttle = std::max(a.throttle, b.throttle);
    m.brake = std::max(a.brake, b.brake);
    m.handbrake = std::max(a.handbrake, b.handbrake);
    m.boost = std::max(a.boost, b.boost);
    // Steering is chosen, not added: -0.5 and 0.3 give -0.5. On equal strength `a` wins.
    if (std::abs(b.steer) > std::abs(a.steer)) m.steer = b.steer;
    m.gearUp = a.gearUp || b.gearUp;
    m.gearDown = a.gearDown || b.gearDown;
    // On by default, so a single source turning it off decides.
    m.autoReverse = a.autoReverse && b.autoReverse;
    return m;
}

DriverInput GatherDriverInput(VehicleController& vehicle, ExternalInput& external) {
    Context ctx{vehicle, external};
    std::optional<bool> player;  // looked up once, and only when a player source is asked
    DriverInput result;
    bool driven = false;
    int rank = -1;
    for (const Slot& slot : kSlots) {
        if (slot.rank != rank) {
            if (driven) return result;
            rank = slot.rank;
        }
        if (slot.needsControl && !vehicle.canControl) continue;
        if (slot.playerOnly) {
            if (!player) player = IsPlayerVehicle(vehicle);
            if (!*player) continue;
        }
        DriverInputSource* source = slot.find(ctx);
        // Fresh for each source, so nothing written by a source that declines reaches the next.
        DriverInput in;
        if (!source || !source->ReadInput(vehicle, in)) continue;
        result = driven ? MergeDriverInput(result, in) : in;
        driven = true;
    }
    // The last rank has no change of rank after it, so its result leaves here.
    return driven ? result : DriverInput{};
}

}  // namespace vehiclekit
