#include "game/services/SelfDestroyController.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace game {

void SelfDestroyController::PerFrame() {
    // One timed close per frame: the first to fire destroys the panel and the rest end with it,
    // so it closes waitTiming after its first active frame.
    if (AutoDestory) WaitFunc(waitTiming, [this] { CloseModal(); });
}

void SelfDestroyController::CloseModal() {
    if (Object().IsAlive()) GetWorld().Destroy(Object());
}

void SelfDestroyController::WaitFunc(float seconds, std::function<void()> action) {
    RunAfter(seconds, std::move(action));
}

void SelfDestroyController::Describe(engine::Description<SelfDestroyController>& d) {
    d.Field("AutoDestory", &SelfDestroyController::AutoDestory)
        .Field("waitTiming", &SelfDestroyController::waitTiming)
        .Operation("CloseModal", &SelfDestroyController::CloseModal);
}

DS_REGISTER_COMPONENT(SelfDestroyController);

}  // namespace game
