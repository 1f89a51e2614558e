/*
 * Eases its object towards a point set off from a target while copying the target's heading at
 * once. PerFrame hands the frame's time to Follow, which does all the work and moves nothing when
 * there is no target.
 */
#include "game/vehicle/SmoothCameraFollower.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace game {

void SmoothCameraFollower::PerFrame() {
    Follow(float(GetWorld().GetTime().deltaTime));
}

void SmoothCameraFollower::Follow(float dt) {
    engine::SceneObject* target = Target.Get();
    if (!target) return;
    // The share of the remaining way covered this frame: speed 5 and 0.02 s give 0.1. The upper
    // limit keeps a long frame from overshooting.
    const float t = std::clamp(speed * dt, 0.0f, 1.0f);
    const engine::Vec3 at = target->transform.Position();
    const engine::Vec3 from = Object().transform.Position();
    const engine::Vec3 to{at.x, at.y + float(cameraHeight), at.z - float(cameraBackwards)};
    Object().transform.SetPosition(engine::Lerp(from, to, t));
    // Straight down, turned with the vehicle at once while the position lags.
    const float yaw = target->transform.EulerAngles().y;
    Object().transform.SetRotation(engine::Euler(90, yaw, 0));
    // The marker keeps its own height and takes no easing.
    if (engine::SceneObject* marker = targetMarker.Get())
        marker->transform.SetPositionAndRotation({at.x, marker->transform.Position().y, at.z},
                                                 engine::Euler(0, yaw, 0));
}

void SmoothCameraFollower::Describe(engine::Description<SmoothCameraFollower>& d) {
    d.Field("Target", &SmoothCameraFollower::Target)
        .Field("speed", &SmoothCameraFollower::speed)
        .Field("cameraHeight", &SmoothCameraFollower::cameraHeight)
        .Field("cameraBackwards", &SmoothCameraFollower::cameraBackwards)
        .Field("targetMarker", &SmoothCameraFollower::targetMarker);
}

DS_REGISTER_COMPONENT(SmoothCameraFollower);

}  // namespace game
