#pragma once
// A two-lamp light of the slot traffic: green lets the car of its position go, red stops it (or
// makes the next car to arrive stop there).
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TrafficPositionController;

class TrafficLightController : public engine::Behaviour {
public:
    engine::Ref<TrafficPositionController> tpc;
    bool pass = true;  // green; flipped once on the first frame, so the default starts red
    engine::Ref<engine::SceneObject> green;
    engine::Ref<engine::SceneObject> red;

    void SetTraficPositionStatus();

    static void Describe(engine::Description<TrafficLightController>& d);

protected:
    void FirstFrame() override;
};

}  // namespace game
