/*
 * Keeps two pointer objects turned toward a destination while pointing is switched on.
 * StartPointing stores the destination and shows both pointers, PerFrame then aims them again each
 * frame from the destination's current position, and StopPointing hides them. Either pointer may
 * be unset.
 */
#include "game/vehicle/CarAttachmentsController.h"

#include "engine/core/Math.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
void Aim(const engine::Ref<engine::SceneObject>& pointer, engine::Vec3 at) {
    if (!pointer) return;
    engine::Transform& t = pointer->transform;
    // The world's forward axis as the up hint, so the pointer lies flat along the road.
    t.SetRotation(engine::LookRotation(at - t.Position(), engine::axis::Forward));
}
}  // namespace

void CarAttachmentsController::StartPointing(engine::SceneObject* parkLocation) {
    directionToPoint = parkLocation;
    startToPoint = true;
    Show(directionPointer, true);
    Show(inCarDirectionPointer, true);
}

void CarAttachmentsController::StopPointing() {
    // The destination stays stored; clearing the flag is enough to make PerFrame return early.
    startToPoint = false;
    Show(directionPointer, false);
    Show(inCarDirectionPointer, false);
}

void CarAttachmentsController::PerFrame() {
    // Pointing can be on without a destination, for example after StartPointing got null; the
    // pointers then stay visible and hold their last rotation.
    if (!startToPoint || !directionToPoint) return;
    const engine::Vec3 at = directionToPoint->transform.Position();
    Aim(directionPointer, at);
    Aim(inCarDirectionPointer, at);
}

void CarAttachmentsController::Describe(engine::Description<CarAttachmentsController>& d) {
    d.Field("directionPointer", &CarAttachmentsController::directionPointer)
        .Field("inCarDirectionPointer", &CarAttachmentsController::inCarDirectionPointer)
        .Field("directionToPoint", &CarAttachmentsController::directionToPoint)
        .Operation("StopPointing", &CarAttachmentsController::StopPointing);
}

DS_REGISTER_COMPONENT(CarAttachmentsController);

}  // namespace game
