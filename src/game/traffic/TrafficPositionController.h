#pragma once
// One numbered position of a slot-traffic chain: a trigger volume that sends an arriving car on
// to the next number (or to a fixed continuation), holds it while its light is red and can jump
// it straight to its next position to loop a chain.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class TrafficCarController;

class TrafficPositionController : public engine::Behaviour {
public:
    int id = 0;
    bool decelerateCar = false;  // the next car to arrive must slow down and stop here
    bool isRespawn = false;
    engine::Ref<TrafficCarController> currentCar;
    engine::Ref<TrafficPositionController> positionToContinue;

    void DecelerateCar(bool value, bool forceMove);

    static void Describe(engine::Description<TrafficPositionController>& d);

protected:
    void TriggerEnter(engine::Collider& other) override;
    void TriggerLeave(engine::Collider& other) override;
};

}  // namespace game
