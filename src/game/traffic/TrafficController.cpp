/*
 * Fills the lists of cars, positions and lights on the first frame, then flips the lights whenever
 * its counter passes countingLimit. Cars search availablePositions for their next target, so a
 * position missing from it cannot be reached by number.
 */
#include "game/traffic/TrafficController.h"

#include "engine/scene/World.h"
#include "game/traffic/TrafficCarController.h"
#include "game/traffic/TrafficLightController.h"
#include "game/traffic/TrafficPositionController.h"

namespace game {

namespace {

// Takes the children that carry both the tag and the component; without a parent the list ends up
// empty.
template <class T>
void Collect(const engine::Ref<engine::SceneObject>& parent, const char* tag,
             std::vector<engine::Ref<T>>& out) {
    out.clear();
    if (!parent) return;
    for (engine::SceneObject* child : parent->Children())
        if (child->IsAlive() && child->Tag() == tag)
            if (T* c = child->GetComponent<T>()) out.emplace_back(c);
}

}  // namespace

void TrafficController::FirstFrame() {
    Collect(cars, "trafficCar", availableCars);
    Collect(positions, "trafficPosition", availablePositions);
    Collect(traficLights, "trafficLight", availableTrafficLights);
}

void TrafficController::PerFrame() {
    if (counter > countingLimit) {
        // Restarts at 0, not at the initial 1: with the defaults the first flip comes after about
        // (10 - 1) / 1.5 = 6 s, later ones about every 10 / 1.5 = 6.7 s.
        counter = 0;
        for (auto& light : availableTrafficLights)
            if (light) light->SetTraficPositionStatus();
    }
    counter += countingSpeed * static_cast<float>(GetWorld().GetTime().deltaTime);
}

void TrafficController::Describe(engine::Description<TrafficController>& d) {
    d.Field("cars", &TrafficController::cars)
        .Field("positions", &TrafficController::positions)
        .Field("traficLights", &TrafficController::traficLights)
        .Field("availableCars", &TrafficController::availableCars)
        .Field("availablePositions", &TrafficController::availablePositions)
        .Field("availableTrafficLights", &TrafficController::availableTrafficLights)
        .Field("counter", &TrafficController::counter)
        .Field("countingSpeed", &TrafficController::countingSpeed)
        .Field("countingLimit", &TrafficController::countingLimit);
}

DS_REGISTER_COMPONENT(TrafficController);

}  // namespace game
