#pragma once
// A quest point of the free city: driving the player's car into its trigger proposes a parking
// quest (number, time budget, cash per touched bay corner) through the quest manager.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class QuestController : public engine::Behaviour {
public:
    int qustNumber = 0;
    float timeToElaps = 0;    // counts down 0.025 a frame
    int offer = 0;            // cash per touched corner
    bool isLocation = false;  // a destination marker: proposes nothing
    engine::Ref<engine::SceneObject> parkLocation;
    engine::Ref<engine::SceneObject> parkingInstance;
    engine::Ref<engine::SceneObject> selfController;
    std::vector<engine::Ref<engine::SceneObject>> parkingPoints;  // corners with a ParkingPoint

    void ResetParkingPoints();
    int GetParkingPositions() const;

    static void Describe(engine::Description<QuestController>& d);

protected:
    void FirstFrame() override { selfController = &Object(); }
    void TriggerEnter(engine::Collider& other) override;
    void TriggerLeave(engine::Collider& other) override;
};

}  // namespace game
