/*
 * Turns its object against the main camera's viewing direction each frame, and leaves it as it was
 * when there is no main camera.
 */
#include "game/vehicle/SpriteFacePlayerController.h"

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace game {

void SpriteFacePlayerController::PerFrame() {
    const engine::Camera* cam = engine::Camera::Main(GetWorld());
    if (!cam) return;
    // The camera's direction is used, not its position, so sprites side by side stay parallel.
    const engine::Vec3 back = -cam->Object().transform.Forward();
    Object().transform.SetRotation(engine::LookRotation(back, engine::axis::Up));
}

DS_REGISTER_COMPONENT(SpriteFacePlayerController);

}  // namespace game
