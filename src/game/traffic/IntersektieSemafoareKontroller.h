#pragma once
// The junction timer: counts down by a fixed amount each frame (frames, not seconds, so it runs
// at the frame rate) and flips every traffic light of the scene together when it runs out.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class IntersektieSemafoareKontroller : public engine::Behaviour {
public:
    float timeLeft = 5;
    float timeLeftDefault = 5;
    float speedOfSpawning = 0.002f;  // subtracted once per frame
    std::vector<engine::Ref<engine::SceneObject>>
        semafoare;  // the lights, found on the first frame

    static void Describe(engine::Description<IntersektieSemafoareKontroller>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;
};

}  // namespace game
