/*
 * Steers waypoint cars by writing straight into their fields while they are in this trigger. Entry
 * scales the engine power, settles the car's forceDirection flag and then, if that flag allows,
 * gives the car a new pathToGo. The colour in semafor, which a SemforKontroller may overwrite each
 * frame, decides on entry and during the stay whether the car is held.
 */
#include "game/traffic/PathKarKontroller.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/traffic/TraffikKarKontroller.h"

namespace game {

std::span<const engine::EnumName> EnumNameTable(SemaforEnum*) {
    static const engine::EnumName t[] = {{"rosu", 1}, {"galben", 2}, {"verde", 3}};
    return t;
}

namespace {

TraffikKarKontroller* TrafficCarOf(engine::Collider& other) {
    engine::SceneObject& o = other.Object();
    if (o.Tag() != "TrafficCar") return nullptr;
    return o.GetComponent<TraffikKarKontroller>();
}

}  // namespace

void PathKarKontroller::FirstFrame() {
    semafor = SemaforEnum::verde;
}

void PathKarKontroller::TriggerEnter(engine::Collider& other) {
    if (listOfOptions.empty()) {
        // A dead end stops whatever follows the first thing that reached it.
        semafor = SemaforEnum::rosu;
        return;
    }
    TraffikKarKontroller* car = TrafficCarOf(other);
    if (!car) return;
    tcc = car;
    // Multiplied on each entry and not reset here: after a factor of 0.5 a later waypoint needs a
    // factor of 2 to give the old power back.
    car->enginePower *= procentajViteza;
    if (addForceDirection) car->forceDirection = true;
    // Runs after the add step, so with both flags set the car leaves with forceDirection off.
    if (invertForceDirection && car->forceDirection) car->forceDirection = false;
    // A car with forceDirection on passes other waypoints without changing target, until one with
    // forceDirectionModifier lets it choose again.
    if (!car->forceDirection || forceDirectionModifier) {
        engine::Ref<PathKarKontroller> next;
        if (listOfOptions.size() == 1) {
            next = listOfOptions[0];
        } else {
            int n = static_cast<int>(listOfOptions.size());
            next = listOfOptions[GetWorld().GetRandom().Range(0, n)];
            if (next && next->forceDirectionModifier) car->forceDirection = true;
        }
        // An option the scene left empty keeps the car on its current target.
        if (next) car->pathToGo = next;
    }
    if (semafor == SemaforEnum::rosu) {
        car->isSemaforInput = true;
        car->Franeaza();
    }
}

void PathKarKontroller::TriggerStay(engine::Collider& other) {
    TraffikKarKontroller* car = TrafficCarOf(other);
    if (!car) return;
    tcc = car;
    // Yellow and an unset colour match neither branch, so the car keeps the pedals and the hold it
    // had.
    if (semafor == SemaforEnum::verde) {
        car->isSemaforInput = false;
        car->Accelereaza();
    } else if (semafor == SemaforEnum::rosu) {
        car->isSemaforInput = true;
        car->Franeaza();
    }
}

void PathKarKontroller::Describe(engine::Description<PathKarKontroller>& d) {
    d.Field("semafor", &PathKarKontroller::semafor)
        .Field("LPoint", &PathKarKontroller::LPoint)
        .Field("RPoint", &PathKarKontroller::RPoint)
        .Field("listOfOptions", &PathKarKontroller::listOfOptions)
        .Field("procentajViteza", &PathKarKontroller::procentajViteza)
        .Field("forceDirectionModifier", &PathKarKontroller::forceDirectionModifier)
        .Field("invertForceDirection", &PathKarKontroller::invertForceDirection)
        .Field("addForceDirection", &PathKarKontroller::addForceDirection);
}

DS_REGISTER_COMPONENT(PathKarKontroller);

}  // namespace game
