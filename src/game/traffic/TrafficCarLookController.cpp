/*
 * Copies each wheel collider's world pose onto the model with the same index, then switches the
 * brake lamps when the braking state changes.
 */
#include "game/traffic/TrafficCarLookController.h"

#include "engine/scene/Transform.h"
#include "game/traffic/TraffikKarKontroller.h"

namespace game {

void TrafficCarLookController::LatePerFrame() {
    // The shorter list sets the count, so a wheel without a model is skipped.
    size_t n = std::min(wheels.size(), wheelModels.size());
    for (size_t i = 0; i < n; ++i) {
        engine::WheelCollider* w = wheels[i].Get();
        engine::SceneObject* model = wheelModels[i].Get();
        if (!w || !model) continue;
        engine::Vec3 p;
        engine::Quat q;
        w->GetWorldPose(p, q);
        model->transform.SetPositionAndRotation(p, q);
    }
    // Looked up again each frame while no car is found; until then the car counts as not braking.
    if (!car) car = GetComponent<TraffikKarKontroller>();
    // Half braking at 0.5 lights the lamps just as full braking does.
    bool lit = car && car->inputBrake > 0;
    if (lit == lit_) return;
    lit_ = lit;
    for (auto& lamp : brakeLights)
        if (lamp) lamp->SetActive(lit);
}

void TrafficCarLookController::Describe(engine::Description<TrafficCarLookController>& d) {
    d.Field("car", &TrafficCarLookController::car)
        .Field("wheels", &TrafficCarLookController::wheels)
        .Field("wheelModels", &TrafficCarLookController::wheelModels)
        .Field("brakeLights", &TrafficCarLookController::brakeLights);
}

DS_REGISTER_COMPONENT(TrafficCarLookController);

}  // namespace game
