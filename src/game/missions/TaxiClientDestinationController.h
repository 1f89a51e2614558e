#pragma once
// The places a taxi passenger may ask for: the direct children of one scene object.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TaxiClientDestinationController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> spawnablePos;
    std::vector<engine::Ref<engine::SceneObject>> TaxiClientDestinations;

    static void Describe(engine::Description<TaxiClientDestinationController>& d);

protected:
    void FirstFrame() override;
};

}  // namespace game
