#pragma once
// The slot traffic's controller: collects the cars, positions and lights placed under its three
// parent objects and flips every light together at a fixed interval of game time.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TrafficCarController;
class TrafficLightController;
class TrafficPositionController;

class TrafficController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> cars;
    engine::Ref<engine::SceneObject> positions;
    engine::Ref<engine::SceneObject> traficLights;
    std::vector<engine::Ref<TrafficCarController>> availableCars;
    std::vector<engine::Ref<TrafficPositionController>> availablePositions;
    std::vector<engine::Ref<TrafficLightController>> availableTrafficLights;
    float counter = 1;
    float countingSpeed = 1.5f;  // counter units per second of game time
    float countingLimit = 10;

    static void Describe(engine::Description<TrafficController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;
};

}  // namespace game
