#pragma once
// The vehicle's side of the road zones: a speed-boost zone pushes it on the way it is going for
// 1.5 s and shows the hyper-speed effect, a force-stop zone or a parking destination brakes it.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/vehicle/InteractionObjController.h"

namespace engine {
class Animator;
class RigidBody;
}  // namespace engine

namespace game {

class CarInteractionController : public engine::Behaviour {
public:
    float speedBoostMultiplyerByCar = 1;
    float breakForce = 2;  // carried with the vehicle data; nothing reads it

    InteractionType Interaction() const { return interactionType; }
    bool Active() const { return activeInteractionPower; }
    void WaitFunc(float seconds, std::function<void()> action);
    // The per-frame step, for tests and the benchmark.
    void Step();

    static void Describe(engine::Description<CarInteractionController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override { Step(); }
    void TriggerEnter(engine::Collider& other) override;

private:
    engine::Vec3 TravelDirection() const;

    engine::Ref<engine::RigidBody> body;
    InteractionType interactionType = InteractionType::None;
    engine::Ref<InteractionObjController> currentInteractionObjController;
    engine::Ref<engine::Animator> animator;
    bool activeInteractionPower = false;
};

}  // namespace game
