/*
 * Links a light to the car in its trigger. A car that is present gets the light's order directly;
 * with none there, the order waits in decelerateCar and is applied to the next car to enter. A car
 * gets its new destination on entry when the way is free, or on release when it was held.
 */
#include "game/traffic/TrafficPositionController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/traffic/TrafficCarController.h"

namespace game {

namespace {

TrafficCarController* SlotCarOf(engine::Collider& other) {
    engine::SceneObject& o = other.Object();
    if (o.Tag() != "trafficCar") return nullptr;
    return o.GetComponent<TrafficCarController>();
}

}  // namespace

void TrafficPositionController::DecelerateCar(bool value, bool forceMove) {
    if (currentCar) {
        currentCar->DecelerateCar(value, forceMove);
        if (!value) {
            decelerateCar = false;
            currentCar->SetNextDestination(this, false);
        }
    } else {
        decelerateCar = value;
    }
}

void TrafficPositionController::TriggerEnter(engine::Collider& other) {
    TrafficCarController* car = SlotCarOf(other);
    if (!car) return;
    currentCar = car;
    // A car that must stop keeps its old destination, normally this position, and so goes no
    // further.
    if (!decelerateCar) {
        if (positionToContinue)
            car->SetNextDestination(positionToContinue.Get(), true);
        else
            car->SetNextDestination(this, false);
    }
    // Movement stays allowed so that a slowing car can crawl from the edge of the volume to the
    // position.
    car->DecelerateCar(decelerateCar, true);
    // Comes last because it jumps to the destination chosen above.
    if (isRespawn) car->RespawnForward();
}

void TrafficPositionController::TriggerLeave(engine::Collider& other) {
    TrafficCarController* car = SlotCarOf(other);
    // Only the car the position holds frees it: a second car passing through the same volume
    // must not make a red light lose the car that stands in it.
    if (car && currentCar == car) currentCar.Reset();
}

void TrafficPositionController::Describe(engine::Description<TrafficPositionController>& d) {
    d.Field("id", &TrafficPositionController::id)
        .Field("decelerateCar", &TrafficPositionController::decelerateCar)
        .Field("isRespawn", &TrafficPositionController::isRespawn)
        .Field("currentCar", &TrafficPositionController::currentCar)
        .Field("positionToContinue", &TrafficPositionController::positionToContinue);
}

DS_REGISTER_COMPONENT(TrafficPositionController);

}  // namespace game
