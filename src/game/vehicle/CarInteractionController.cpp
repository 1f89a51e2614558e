/*
 * Turns tagged trigger zones into short effects on the car's body. TriggerEnter stores the kind of
 * effect and raises activeInteractionPower, Step applies that effect while the flag is up, and a
 * delayed callback lowers it. Both kinds of zone share the flag and interactionType, so entering a
 * new zone can replace the effect of the one before.
 */
#include "game/vehicle/CarInteractionController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/scene/World.h"
#include "game/vehicle/GraphicEffectsController.h"

namespace game {

namespace {
constexpr float kMovingSpeed = 0.5f;  // m/s: slower than this, a car's travel is its heading

// Does nothing when the tagged object or its effects component is absent.
void SetHyperSpeed(engine::World& world, bool on) {
    engine::SceneObject* o = world.FindWithTag("GraphicController");
    if (auto* fx = o ? o->GetComponent<GraphicEffectsController>() : nullptr) fx->isHyperSpeed = on;
}
}  // namespace

void CarInteractionController::FirstFrame() {
    activeInteractionPower = false;
    body = GetComponent<engine::RigidBody>();
    animator = GetComponent<engine::Animator>();
}

void CarInteractionController::TriggerEnter(engine::Collider& other) {
    engine::SceneObject& zone = other.Object();
    engine::Ref<CarInteractionController> self = this;
    if (zone.Tag() == "ParkingDestination") {
        activeInteractionPower = true;
        interactionType = InteractionType::ForceStop;
        // The stop lasts 2.5 seconds from entry, whether or not the car is still inside the zone.
        WaitFunc(2.5f, [self] {
            if (self) self->activeInteractionPower = false;
        });
    }
    if (zone.Tag() == "InteractionObj") {
        activeInteractionPower = true;
        if (animator) animator->SetBool("HyperSpeedActive", true);
        currentInteractionObjController = zone.GetComponent<InteractionObjController>();
        if (currentInteractionObjController)
            interactionType = currentInteractionObjController->intractionType;
        // The screen effect is for speed boosts only, while the animator flag above is set for
        // every InteractionObj zone. The callback clears both in either case.
        if (interactionType == InteractionType::SpeedBoost) SetHyperSpeed(GetWorld(), true);
        // The first zone's end ends the effect, also when a later zone is still running.
        WaitFunc(1.5f, [self] {
            // The car may be gone by the time the delay ends, so the Ref is tested before use.
            if (!self) return;
            self->activeInteractionPower = false;
            if (self->animator) self->animator->SetBool("HyperSpeedActive", false);
            SetHyperSpeed(self->GetWorld(), false);
        });
    }
}

// Returns a level direction of length 1 and needs a body, which Step checks. A velocity of (3, 2,
// 4) loses its height and becomes (0.6, 0, 0.8).
engine::Vec3 CarInteractionController::TravelDirection() const {
    // Level with the road: a boost pushes along it, never into it or off it. A car standing in
    // the zone goes the way it faces.
    engine::Vec3 v = body->Velocity();
    v.y = 0;
    if (glm::length(v) < kMovingSpeed) {
        v = GetTransform().Forward();
        v.y = 0;
    }
    const float length = glm::length(v);
    // A car facing straight up or down has no level heading, so a fixed axis is used instead of
    // dividing by almost zero.
    return length > 1e-4f ? v / length : engine::Vec3{0, 0, 1};
}

void CarInteractionController::Step() {
    if (!activeInteractionPower || !body) return;
    switch (interactionType) {
        case InteractionType::ForceStop:
            // Applied on every step, so the loss compounds: ten steps leave about 35 percent,
            // taking 20 m/s to about 7 if nothing else acts.
            body->SetVelocity(body->Velocity() * 0.9f);
            break;
        case InteractionType::SpeedBoost:
            // The impulse is added on every step too, so the total boost grows with the number of
            // steps in the 1.5 seconds. A speedBoost of 50 and a multiplier of 2 give 100 per
            // step.
            if (currentInteractionObjController)
                body->AddImpulse(TravelDirection() * currentInteractionObjController->speedBoost *
                                 speedBoostMultiplyerByCar);
            break;
        default:
            break;
    }
}

void CarInteractionController::WaitFunc(float seconds, std::function<void()> action) {
    RunAfter(seconds, std::move(action));
}

void CarInteractionController::Describe(engine::Description<CarInteractionController>& d) {
    d.Field("speedBoostMultiplyerByCar", &CarInteractionController::speedBoostMultiplyerByCar)
        .Field("breakForce", &CarInteractionController::breakForce);
}

DS_REGISTER_COMPONENT(CarInteractionController);

}  // namespace game
