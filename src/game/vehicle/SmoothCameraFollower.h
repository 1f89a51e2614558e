#pragma once
// The minimap camera: glides after its target from above and turns with the target's heading.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class SmoothCameraFollower : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Target;  // set by the level start
    float speed = 2;                          // share of the remaining distance per second
    int cameraHeight = 0;                     // above the target
    int cameraBackwards = 0;                  // towards -Z from the target

    // One frame's follow step of `dt` seconds.
    void Follow(float dt);

    static void Describe(engine::Description<SmoothCameraFollower>& d);

protected:
    void PerFrame() override;
};

}  // namespace game
