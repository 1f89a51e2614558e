/*
 * Moves a car along numbered positions without physics forces. Each physics step adjusts the
 * speed, moves and turns the car toward destination, spins the wheels and then casts the bumper
 * rays, whose result decides canMove for the next step. SetNextDestination and DecelerateCar
 * change the state that step reads, while RespawnForward moves the car at once.
 */
#include "game/traffic/TrafficCarController.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/traffic/TrafficController.h"
#include "game/traffic/TrafficPositionController.h"

namespace game {

// Drops any speed given by the scene data, so the car starts from rest.
void TrafficCarController::FirstFrame() {
    movementSpeed = 0;
}

// With setContinuation true the car heads for tpc itself. Otherwise it heads for the position
// whose id is one higher: from id 4 it looks for id 5. The list need not be in id order, and the
// first match wins. With no match the old destination stays.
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
    // Holds for the next physics step at most, since the ray test at the end of each step writes
    // canMove again.
    canMove = forceMovement;
}

// Takes the destination's rotation as well as its place, and leaves movementSpeed as it was.
void TrafficCarController::RespawnForward() {
    if (!destination) return;
    engine::Transform& target = destination->transform;
    GetTransform().SetPositionAndRotation(target.Position(), target.Rotation());
}

void TrafficCarController::PerPhysicsStep() {
    const float dt = static_cast<float>(GetWorld().GetTime().deltaTime);
    // Each limit is tested before the change, so the speed can pass it by one step: at 0.02 s and
    // a rate of 1.2, 0.51 falls to 0.486 and then holds.
    if (canMove) {
        if (decelerate) {
            if (movementSpeed > kCrawlSpeed) movementSpeed -= coeficientDecelerare * dt;
        } else if (movementSpeed < maximumMovementSpeed) {
            movementSpeed += coeficientAccelerare * dt;
        }
    } else {
        // A blocked car loses its speed at once instead of braking, and must build it up again
        // from zero.
        movementSpeed = 0;
    }

    engine::Transform& self = GetTransform();
    if (destination) {
        engine::Vec3 target = destination->transform.Position();
        engine::Vec3 pos = engine::MoveTowards(self.Position(), target, dt * movementSpeed);
        self.SetPosition(pos);
        // At the target the direction would have no length to look along, so the car keeps its
        // rotation.
        if (!engine::ApproxEqual(pos, target)) {
            engine::Quat look = engine::LookRotation(target - pos, engine::axis::Up);
            // The share of the remaining turn grows with speed: at speed 3 and 0.02 s it is 0.12,
            // and a standing car does not turn. The cap at 1 keeps a long step from turning too
            // far.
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

    // The three bumper rays together: blocked when any of them meets traffic.
    const engine::Ref<engine::SceneObject>* origins[] = {&raycastPosition1, &raycastPosition2,
                                                         &raycastPosition3};
    // Missing origins are skipped and the rest packed to the front, so the first `rays` entries
    // are filled. The length goes by the origin's own index: raycastPosition1 gets the full 2 by
    // default, the others about 1.33.
    engine::Vec3 from[3];
    float lengths[3];
    size_t rays = 0;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* origin = origins[i]->Get();
        if (!origin) continue;
        from[rays] = self.ChildPosition(origin->transform);
        lengths[rays++] = i == 0 ? raycastLength : raycastLength / 1.5f;
    }
    const bool blocked = engine::PhysicsWorld::Of(GetWorld())
                             .RaycastAny({from, rays}, {lengths, rays}, self.Forward(),
                                         engine::LayerBit(kTrafficLayer));
    canMove = !blocked;
}

// The scene can set movementSpeed and canMove, but the first frame resets the one and every
// physics step rewrites the other.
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
