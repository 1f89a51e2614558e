#include "game/traffic/TrafficCarController.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/traffic/TrafficController.h"
#include "game/traffic/TrafficPositionController.h"

namespace game {

void TrafficCarController::FirstFrame() {
    movementSpeed = 0;
}

void TrafficCarController::SetNextDestination(TrafficPositionController* tpc,
                                              std::optional<bool> setContinuation) {
    if (!tpc) return;
    if (setContinuation.value_or(false)) {
        destination = &tpc->Object();
        return;
    }
    if (!tc) return;
    for (auto& p : tc->availablePositions) {
        if (p && p->id == tpc->id + 1) {
            destination = &p->Object();
            return;
        }
    }
}

void TrafficCarController::DecelerateCar(bool value, bool forceMovement) {
    decelerate = value;
    for (auto& light : brakeLights)
        if (light) light->SetActive(value);
    canMove = forceMovement;
}

void TrafficCarController::RespawnForward() {
    if (!destination) return;
    engine::Transform& target = destination->transform;
    GetTransform().SetPositionAndRotation(target.Position(), target.Rotation());
}

void TrafficCarController::PerPhysicsStep() {
    const float dt = static_cast<float>(GetWorld().GetTime().deltaTime);
    if (canMove) {
        if (decelerate) {
            if (movementSpeed > kCrawlSpeed) movementSpeed -= coeficientDecelerare * dt;
        } else if (movementSpeed < maximumMovementSpeed) {
            movementSpeed += coeficientAccelerare * dt;
        }
    } else {
        movementSpeed = 0;
    }

    engine::Transform& self = GetTransform();
    if (destination) {
        engine::Vec3 target = destination->transform.Position();
        engine::Vec3 pos = engine::MoveTowards(self.Position(), target, dt * movementSpeed);
        self.SetPosition(pos);
        if (!engine::ApproxEqual(pos, target)) {
            engine::Quat look = engine::LookRotation(target - pos, engine::axis::Up);
            self.SetRotation(
                engine::Slerp(self.Rotation(), look, std::min(1.0f, dt * movementSpeed * 2)));
        }
        if (!engine::ApproxEqual(self.Position(), target)) {
            engine::Vec3 spin = movementSpeed * wheelRotation *
                                static_cast<float>(coeficientDeCorectieMovementWheelSpeed);
            const engine::Quat turn = engine::Euler(spin);  // the same turn for all four
            for (auto* wheel : {wheelFL.Get(), wheelFR.Get(), wheelBL.Get(), wheelBR.Get()})
                if (wheel) wheel->transform.Rotate(turn);
        }
    }

    auto& physics = engine::PhysicsWorld::Of(GetWorld());
    const engine::Vec3 forward = self.Forward();
    const uint32_t mask = engine::LayerBit(kTrafficLayer);
    bool blocked = false;
    const engine::Ref<engine::SceneObject>* origins[] = {&raycastPosition1, &raycastPosition2,
                                                         &raycastPosition3};
    for (int i = 0; i < 3 && !blocked; ++i) {
        engine::SceneObject* origin = origins[i]->Get();
        if (!origin) continue;
        float length = i == 0 ? raycastLength : raycastLength / 1.5f;
        blocked = physics.Raycast(self.ChildPosition(origin->transform), forward, length, mask);
    }
    canMove = !blocked;
}

void TrafficCarController::Describe(engine::Description<TrafficCarController>& d) {
    d.Field("destination", &TrafficCarController::destination)
        .Field("tc", &TrafficCarController::tc)
        .Field("movementSpeed", &TrafficCarController::movementSpeed)
        .Field("maximumMovementSpeed", &TrafficCarController::maximumMovementSpeed)
        .Field("coeficientDeCorectieMovementWheelSpeed",
               &TrafficCarController::coeficientDeCorectieMovementWheelSpeed)
        .Field("coeficientAccelerare", &TrafficCarController::coeficientAccelerare)
        .Field("coeficientDecelerare", &TrafficCarController::coeficientDecelerare)
        .Field("wheelRotation", &TrafficCarController::wheelRotation)
        .Field("wheelFL", &TrafficCarController::wheelFL)
        .Field("wheelFR", &TrafficCarController::wheelFR)
        .Field("wheelBL", &TrafficCarController::wheelBL)
        .Field("wheelBR", &TrafficCarController::wheelBR)
        .Field("raycastLength", &TrafficCarController::raycastLength)
        .Field("raycastPosition1", &TrafficCarController::raycastPosition1)
        .Field("raycastPosition2", &TrafficCarController::raycastPosition2)
        .Field("raycastPosition3", &TrafficCarController::raycastPosition3)
        .Field("canMove", &TrafficCarController::canMove)
        .Field("decelerate", &TrafficCarController::decelerate)
        .Field("brakeLights", &TrafficCarController::brakeLights);
}

DS_REGISTER_COMPONENT(TrafficCarController);

}  // namespace game
