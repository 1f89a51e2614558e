/*
 * Applies the fitted tuning parts to the vehicle's torque, mass, heat rate, turbo, suspension and
 * smoke. The first frame fills lost list entries from kept copies, then SetOptionsOnCar puts the
 * untuned values back, or records them the first time, and adds each part's effect in list order.
 * It ends by copying the parts under the vehicle, so the next restore has something to draw on.
 * The list and its copies match by index.
 */
#include "game/vehicle/TuningOptionCarManagerController.h"

#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"
#include "game/frontend/TuningOptionController.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleWheel.h"

namespace game {

namespace {

using Cat = TuningOptionController::CategorieTuningOption;
using Sub = TuningOptionController::SubcategorieTuningOption;

constexpr const char* kKitName = "TuningKit";

// Null for an empty entry and for an object without the option component, so callers need one
// test.
TuningOptionController* OptionOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->GetComponent<TuningOptionController>() : nullptr;
}

template <class F>
void ForEachWheelCollider(vehiclekit::VehicleController& car, F f) {
    // The index counts wheels without a collider too, so it stays the wheel's place in allWheels
    // and fits untunedSuspension.
    size_t i = 0;
    for (const auto& w : car.allWheels) {
        if (w && w->wheelCollider) f(i, *w->wheelCollider);
        ++i;
    }
}

}  // namespace

void TuningOptionCarManagerController::FirstFrame() {
    TakeParts();
    // Must come before the options are applied: an entry still empty then is skipped and its
    // effect is lost.
    RestoreKeptOptions();
    SetOptionsOnCar();
}

void TuningOptionCarManagerController::TakeParts() {
    // References already set are kept; just the empty ones are looked up on this object.
    if (!carController) carController = Object().GetComponent<vehiclekit::VehicleController>();
    if (!carRigidbody) carRigidbody = Object().GetComponent<engine::RigidBody>();
}

// Entries whose object is gone do not count, so before RestoreKeptOptions has run a fitted part
// may be missed.
bool TuningOptionCarManagerController::HasOption(int id) const {
    for (const auto& o : optiuniDeTuning)
        if (const TuningOptionController* t = OptionOf(o); t && t->id == id) return true;
    return false;
}

// Null means either an index past the end or an entry with no option behind it.
TuningOptionController* TuningOptionCarManagerController::OptionAt(size_t index) const {
    return index < optiuniDeTuning.size() ? OptionOf(optiuniDeTuning[index]) : nullptr;
}

void TuningOptionCarManagerController::RestoreKeptOptions() {
    // The list and its copies line up; a copy stands in for each part object that is gone
    // (the menu's parts, once the level has replaced the menu).
    if (keptOptions.size() != optiuniDeTuning.size()) return;
    for (size_t i = 0; i < optiuniDeTuning.size(); ++i)
        if (!optiuniDeTuning[i] && keptOptions[i]) optiuniDeTuning[i] = keptOptions[i];
}

// Must run while no part has been applied, since these numbers are the base of every later
// application.
void TuningOptionCarManagerController::TakeUntunedValues() {
    if (carController) {
        untunedTorque = carController->engineTorque;
        untunedHeatRate = carController->engineHeatRate;
        untunedTurbo = carController->useTurbo;
        // Sized for all wheels first, so that the callback can write by index; a wheel without a
        // collider keeps 0.
        untunedSuspension.assign(carController->allWheels.size(), 0.0f);
        ForEachWheelCollider(*carController, [this](size_t i, engine::WheelCollider& wc) {
            untunedSuspension[i] = wc.suspensionDistance;
        });
    }
    if (carRigidbody) untunedMass = carRigidbody->mass;
    if (auto* detail = Object().GetComponent<CarDetailController>()) {
        untunedStartSize = detail->debitStartSize;
        untunedEmissionRate = detail->debitEmissionRate;
    }
    // The flag and the numbers belong together: set without them, the next application would put
    // back values that were never recorded.
    hasUntunedValues = true;
}

void TuningOptionCarManagerController::PutBackUntunedValues() {
    if (carController) {
        carController->engineTorque = untunedTorque;
        carController->engineHeatRate = untunedHeatRate;
        // Also turns the turbo off again once its part has left the list, unless the untuned car
        // had one.
        carController->useTurbo = untunedTurbo;
        ForEachWheelCollider(*carController, [this](size_t i, engine::WheelCollider& wc) {
            // A wheel beyond the recorded count has no untuned travel and keeps its own.
            if (i < untunedSuspension.size()) wc.suspensionDistance = untunedSuspension[i];
        });
    }
    if (carRigidbody) carRigidbody->mass = untunedMass;
    if (auto* detail = Object().GetComponent<CarDetailController>()) {
        detail->debitStartSize = untunedStartSize;
        detail->debitEmissionRate = untunedEmissionRate;
    }
}

void TuningOptionCarManagerController::SetOptionsOnCar() {
    // Repeated here because this is also an operation that can be called before the first frame.
    TakeParts();
    CarDetailController* detail = Object().GetComponent<CarDetailController>();
    if (!exhaustInstances.empty()) {
        for (const auto& o : exhaustInstances)
            if (o) GetWorld().Destroy(*o);
        exhaustInstances.clear();
        // The record's emitter list is emptied together with the exhaust instances; a vehicle
        // without instances keeps its list.
        if (detail) detail->evacuari.clear();
    }

    // Each application starts from the untuned car: the parts' effects never pile up.
    if (hasUntunedValues)
        PutBackUntunedValues();
    else
        TakeUntunedValues();

    int lastSuspensionId = 0;
    bool anySuspension = false;
    for (const auto& entry : optiuniDeTuning) {
        const TuningOptionController* o = OptionOf(entry);
        if (!o) continue;  // a part that is gone has nothing left to give
        // An aggressive remap scales the part's own gain, not the car's torque: a gain of 50 with
        // a multiplication of 1.5 adds 75.
        const float f = o->isAgressivRemap ? o->powerMultiplication : 1.0f;
        if (carController) carController->engineTorque += o->powerGain * f;
        if (carRigidbody) {
            carRigidbody->mass += o->weightGain;
            carRigidbody->mass -= o->weightReduction;
        }
        // A factor, unlike the sums above, so parts compound: 1.2 and 1.1 on a rate of 1 give
        // 1.32.
        if (carController) carController->engineHeatRate *= o->engineHeatRate;
        if (o->catTuningOption == Cat::Engine && o->subcatTuningOption == Sub::Turbo &&
            carController)
            carController->useTurbo = true;
        if (o->catTuningOption == Cat::ChipTuning && o->isAgressivRemap && detail) {
            // The limits are tested before scaling, which stops repeated remaps from growing the
            // smoke without end: a size of 10 goes to 15, then 22.5, and stays there. A rate of 2
            // goes to 12 and stays.
            if (detail->debitStartSize < 20) detail->debitStartSize *= 1.5f;
            if (detail->debitEmissionRate < 4) detail->debitEmissionRate *= 6;
        }
        if (o->catTuningOption == Cat::Drivetrain && o->IsSuspension() && carController) {
            // Skips a suspension with the same id as the one before; a different one overrides it,
            // so the last decides the travel. anySuspension is needed because an id of 0 would
            // match the starting value. The continue also skips anything added below it in the
            // loop.
            if (anySuspension && o->id == lastSuspensionId) continue;
            anySuspension = true;
            lastSuspensionId = o->id;
            const float travel = o->rideHight;
            ForEachWheelCollider(*carController, [travel](size_t, engine::WheelCollider& wc) {
                wc.suspensionDistance = travel;
            });
        }
    }
    KeepOptionCopies();
}

// Renews the copies under the vehicle unless the list already consists of them. Originals in the
// list differ from their copies, so each application with such parts rebuilds the kit.
void TuningOptionCarManagerController::KeepOptionCopies() {
    engine::World& world = GetWorld();
    engine::SceneObject* kit = nullptr;
    for (engine::SceneObject* child : Object().Children())
        if (child->Name() == kKitName && child->IsAlive()) kit = child;
    // Already the copies themselves (the level's vehicle): nothing to renew.
    bool allKept = keptOptions.size() == optiuniDeTuning.size();
    // Two empty entries compare equal and count as kept.
    for (size_t i = 0; allKept && i < optiuniDeTuning.size(); ++i)
        allKept = optiuniDeTuning[i] == keptOptions[i];
    if (allKept && kit) return;

    if (kit) world.Destroy(*kit);
    // The kit is created inactive: its children hold the parts' data and are not meant to appear
    // on the car.
    kit = &world.CreateInactiveObject(kKitName, &Object());
    keptOptions.clear();
    for (const auto& entry : optiuniDeTuning) {
        if (!entry) {
            // An empty place is kept for an empty entry, because RestoreKeptOptions needs equal
            // sizes and pairs by index.
            keptOptions.emplace_back();
            continue;
        }
        world.SuspendActivation();
        engine::SceneObject& copy = world.Copy(*entry, kit);
        world.ResumeActivation();
        keptOptions.emplace_back(&copy);
    }
}

void TuningOptionCarManagerController::Describe(
    engine::Description<TuningOptionCarManagerController>& d) {
    using T = TuningOptionCarManagerController;
    d.Field("optiuniDeTuning", &T::optiuniDeTuning)
        .Field("exhaustInstances", &T::exhaustInstances)
        .Field("carController", &T::carController)
        .Field("carRigidbody", &T::carRigidbody)
        .Field("keptOptions", &T::keptOptions)
        .Field("hasUntunedValues", &T::hasUntunedValues)
        .Field("untunedTorque", &T::untunedTorque)
        .Field("untunedMass", &T::untunedMass)
        .Field("untunedHeatRate", &T::untunedHeatRate)
        .Field("untunedTurbo", &T::untunedTurbo)
        .Field("untunedSuspension", &T::untunedSuspension)
        .Field("untunedStartSize", &T::untunedStartSize)
        .Field("untunedEmissionRate", &T::untunedEmissionRate)
        .Operation("SetOptionsOnCar", &T::SetOptionsOnCar);
}

DS_REGISTER_COMPONENT(TuningOptionCarManagerController);

}  // namespace game
