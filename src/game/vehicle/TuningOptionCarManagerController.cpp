/*
 * Turns the parts fitted to a vehicle into its driving values. SetOptionsOnCar, run on the first
 * frame and open to later calls, clears the exhaust instances, snapshots the vehicle's values
 * once, has TunedValues combine that snapshot with the parts, and writes the result to the
 * controller, wheel colliders, rigid body and smoke settings. The snapshot has to come before the
 * first write, since any later reading would already contain the parts.
 */
#include "game/vehicle/TuningOptionCarManagerController.h"

#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/TuningOptionController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleWheel.h"

namespace game {

namespace {

using Cat = TuningOptionController::CategorieTuningOption;
using Sub = TuningOptionController::SubcategorieTuningOption;

TuningOptionController* OptionOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->GetComponent<TuningOptionController>() : nullptr;
}

template <class F>
void ForEachWheelCollider(vehiclekit::VehicleController& car, F f) {
    size_t i = 0;
    for (const auto& w : car.allWheels) {
        if (w && w->wheelCollider) f(i, *w->wheelCollider);
        // Missing wheels and wheels without a collider are counted too, so i stays the position in
        // allWheels and reading and writing agree on the suspension slots.
        ++i;
    }
}

}  // namespace

TuningPart PartOf(const TuningOptionController& o) {
    TuningPart p;
    p.id = o.id;
    p.powerGain = o.powerGain;
    p.powerMultiplication = o.powerMultiplication;
    p.isAgressivRemap = o.isAgressivRemap;
    p.weightGain = o.weightGain;
    p.weightReduction = o.weightReduction;
    p.engineHeatRate = o.engineHeatRate;
    // A subcategory counts only under its own category: Turbo outside Engine, or Suspension
    // outside Drivetrain, sets no flag here, though the part's gains and weights still apply.
    p.chipTuning = o.catTuningOption == Cat::ChipTuning;
    p.turbo = o.catTuningOption == Cat::Engine && o.subcatTuningOption == Sub::Turbo;
    p.suspension = o.catTuningOption == Cat::Drivetrain && o.IsSuspension();
    p.rideHight = o.rideHight;
    return p;
}

void TuningOptionCarManagerController::FirstFrame() {
    TakeParts();
    SetOptionsOnCar();
}

void TuningOptionCarManagerController::TakeParts() {
    // Fills only empty references, so one that is already set is kept.
    if (!carController) carController = Object().GetComponent<vehiclekit::VehicleController>();
    if (!carRigidbody) carRigidbody = Object().GetComponent<engine::RigidBody>();
}

bool TuningOptionCarManagerController::HasOption(int id) const {
    for (int fitted : FittedIds())
        if (fitted == id) return true;
    return false;
}

// Decides slot by slot, unlike Parts, which is all or nothing. With kept ids 4, 7, 9 and only the
// second object gone, 7 comes from the kept data and the others from their objects. A slot with
// neither is left out, so a position in the result need not match one in optiuniDeTuning.
std::vector<int> TuningOptionCarManagerController::FittedIds() const {
    std::vector<int> ids;
    for (size_t i = 0; i < optiuniDeTuning.size(); ++i) {
        if (const TuningOptionController* t = OptionOf(optiuniDeTuning[i]))
            ids.push_back(t->id);
        else if (i < fittedParts.size())
            ids.push_back(fittedParts[i].id);  // the object is gone, its data stayed
    }
    return ids;
}

// Null means either an index past the end or a part object that is gone; the kept data is not
// consulted.
TuningOptionController* TuningOptionCarManagerController::OptionAt(size_t index) const {
    return index < optiuniDeTuning.size() ? OptionOf(optiuniDeTuning[index]) : nullptr;
}

// Builds the new list aside and stores it only when complete, so one missing object leaves
// fittedParts untouched. An empty optiuniDeTuning counts as complete: it empties the kept data,
// and the car returns to its untuned values.
const std::vector<TuningPart>& TuningOptionCarManagerController::Parts() {
    std::vector<TuningPart> live;
    for (const auto& entry : optiuniDeTuning) {
        const TuningOptionController* o = OptionOf(entry);
        if (!o) return fittedParts;  // the menu's parts are gone: drive what was kept
        live.push_back(PartOf(*o));
    }
    fittedParts = std::move(live);
    return fittedParts;
}

DrivingValues TuningOptionCarManagerController::CurrentValues() const {
    DrivingValues v;
    if (carController) {
        v.torque = carController->engineTorque;
        v.heatRate = carController->engineHeatRate;
        v.turbo = carController->useTurbo;
        // One slot per wheel, so the index below is always in range; a wheel without a collider
        // keeps 0.
        v.suspension.assign(carController->allWheels.size(), 0.0f);
        ForEachWheelCollider(*carController, [&v](size_t i, engine::WheelCollider& wc) {
            v.suspension[i] = wc.suspensionDistance;
        });
    }
    if (carRigidbody) v.mass = carRigidbody->mass;
    if (auto* detail = Object().GetComponent<CarDetailController>()) {
        v.startSize = detail->debitStartSize;
        v.emissionRate = detail->debitEmissionRate;
    }
    return v;
}

void TuningOptionCarManagerController::Apply(const DrivingValues& v) {
    if (carController) {
        carController->engineTorque = v.torque;
        carController->engineHeatRate = v.heatRate;
        carController->useTurbo = v.turbo;
        ForEachWheelCollider(*carController, [&v](size_t i, engine::WheelCollider& wc) {
            // The snapshot may hold fewer wheels than the car has now; wheels beyond it keep their
            // own travel.
            if (i < v.suspension.size()) wc.suspensionDistance = v.suspension[i];
        });
    }
    if (carRigidbody) carRigidbody->mass = v.mass;
    if (auto* detail = Object().GetComponent<CarDetailController>()) {
        detail->debitStartSize = v.startSize;
        detail->debitEmissionRate = v.emissionRate;
    }
}

void TuningOptionCarManagerController::SetOptionsOnCar() {
    TakeParts();
    if (!exhaustInstances.empty()) {
        for (const auto& o : exhaustInstances)
            if (o) GetWorld().Destroy(*o);
        exhaustInstances.clear();
        if (auto* detail = Object().GetComponent<CarDetailController>()) detail->evacuari.clear();
    }
    // Taken once, or a second call would read tuned values as untuned. With torque 300 and a part
    // adding 50, each call gives 350; a fresh snapshot would make the second 400.
    if (!hasUntunedValues) {
        untuned = CurrentValues();
        hasUntunedValues = true;
    }
    Apply(TunedValues(untuned, Parts()));
}

void TuningOptionCarManagerController::Describe(
    engine::Description<TuningOptionCarManagerController>& d) {
    using T = TuningOptionCarManagerController;
    // The flag and the snapshot belong together: a tuned car restored without them would take its
    // tuned values as the untuned ones.
    d.Field("optiuniDeTuning", &T::optiuniDeTuning)
        .Field("exhaustInstances", &T::exhaustInstances)
        .Field("carController", &T::carController)
        .Field("carRigidbody", &T::carRigidbody)
        .Field("fittedParts", &T::fittedParts)
        .Field("hasUntunedValues", &T::hasUntunedValues)
        .Field("untuned", &T::untuned)
        .Operation("SetOptionsOnCar", &T::SetOptionsOnCar);
}

DS_REGISTER_COMPONENT(TuningOptionCarManagerController);

}  // namespace game
