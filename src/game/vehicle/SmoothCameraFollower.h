#pragma once
// The minimap camera: glides after its target from above and turns with the target's heading.
// It also carries the target's mark on the map (the player's arrow) to where the target is.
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
    // Placed at the target's ground position and heading every frame, at its own height; a
    // map-only object, so the map shows where the car is even while the camera lags.
    engine::Ref<engine::SceneObject> targetMarker;

    // One frame's follow step of `dt` seconds.
    void Follow(float dt);

    static void Describe(engine::Description<SmoothCameraFollower>& d);

protected:
    void PerFrame() override;
};

}  // namespace game
