#include "vehiclekit/view/DrivingCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace vehiclekit {

using namespace engine;

void DrivingCamera::Created() {
    VehicleSceneManager& m = VehicleSceneManager::Of(GetWorld());
    // The first camera registers itself and later ones do not displace it.
    if (!m.activePlayerCamera) m.activePlayerCamera = this;
}

void DrivingCamera::ChangeCamera() {
    // The remainder wraps Top (2) back to Chase (0); kModeCount has to match the number of modes.
    cameraMode = CameraMode((int(cameraMode) + 1) % kModeCount);
    SnapToTarget();
}

VehicleController* DrivingCamera::Followed() const {
    if (VehicleController* v = target.Get()) return v;
    if (VehicleSceneManager* m = VehicleSceneManager::Find(GetWorld()))
        return m->activePlayerVehicle.Get();
    return nullptr;
}

void DrivingCamera::SnapToTarget() {
    Place(1);
}

void DrivingCamera::LatePerFrame() {
    if (changeOnKey && VehicleInput::Of(GetWorld()).TakePress(engine::InputAction::CameraChange))
        ChangeCamera();
    const float dt = float(GetWorld().GetTime().deltaTime);
    Place(1 - std::exp(-chaseSmoothing * dt));
    // From the driver's seat the world is heard through the cabin.
    if (cameraMode == CameraMode::FirstPerson && Followed())
        GetWorld().Service<engine::AudioSystem>().HearFromInside();
}

void DrivingCamera::Place(float blend) {
    VehicleController* v = Followed();
    if (!v) return;
    const Transform& car = v->GetTransform();
    Transform& self = GetTransform();
    const Vec3 carPos = car.Position();
    switch (cameraMode) {
        case CameraMode::FirstPerson:
            // Fixed in the cabin: no lag, or the view swims. Each vehicle says where its
            // driver's eyes are.
            self.SetPositionAndRotation(
                car.TransformPoint(v->firstPersonOffset + firstPersonOffset), car.Rotation());
            return;
        case CameraMode::Chase:
        case CameraMode::Top: {
            Vec3 flatForward = car.Forward();
            flatForward.y = 0;
            flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward)
                                                           : Vec3(axis::Forward);
            const bool top = cameraMode == CameraMode::Top;
            const Vec3 wanted = carPos - flatForward * (top ? topDistance : chaseDistance) +
                                axis::Up * (top ? topHeight : chaseHeight);
            const Vec3 pivot = carPos + axis::Up * 1.0f;
            // Where the view goes is settled by the walls around the car; on its way there the
            // glide is pulled in too, so it never lags into a wall either.
            Vec3 seenFrom = pivot;
            const Vec3 goal = Unblocked(*v, pivot, wanted, flatForward, seenFrom);
            const Vec3 pos = PulledIn(*v, seenFrom, Lerp(self.Position(), goal, blend));
            const Vec3 look = pivot - pos;
            // Straight down on the car (over it at a wall), the car's heading is the view's up.
            const bool down = glm::length(look) > 1e-3f && -glm::normalize(look).y > 0.99f;
            self.SetPositionAndRotation(pos, glm::length(look) > 1e-3f
                                                 ? LookRotation(look, down ? flatForward : axis::Up)
                                                 : self.Rotation());
            return;
        }
    }
}

float DrivingCamera::FreeDistance(const VehicleController& v, Vec3 from, Vec3 to) const {
    const PhysicsWorld* physics = GetWorld().FindService<PhysicsWorld>();
    const float distance = glm::length(to - from);
    if (!physics || !(collisionRadius > 0) || distance < 1e-3f) return distance;
    // The sweep starts inside the car, so the car itself is left out; zones are not walls.
    RaycastHit hit;
    if (!physics->SphereCast(from, collisionRadius, to - from, hit, distance, kDefaultRaycastLayers,
                             TriggerQuery::Ignore, v.Body()))
        return distance;
    return hit.distance;
}

Vec3 DrivingCamera::PulledIn(const VehicleController& v, Vec3 from, Vec3 to) const {
    const float length = glm::length(to - from);
    const float free = FreeDistance(v, from, to);
    return free < length ? from + (to - from) * (free / length) : to;
}

Vec3 DrivingCamera::Unblocked(const VehicleController& v, Vec3 pivot, Vec3 pos, Vec3 flatForward,
                              Vec3& seenFrom) const {
    seenFrom = pivot;
    const float distance = glm::length(pos - pivot);
    const float free = FreeDistance(v, pivot, pos);
    if (free >= distance) return pos;
    const Vec3 pulled = pivot + (pos - pivot) * (free / distance);
    if (free >= std::min(closestChase, distance)) return pulled;
    // Pulled in that far the view would sit in the car's own body (backed up to a wall): rise
    // above the roof and back off from there as far as the wall allows, looking down on the car.
    const Vec3 top = pivot + axis::Up * FreeDistance(v, pivot, pivot + axis::Up * distance);
    const Vec3 over = top - flatForward * FreeDistance(v, top, top - flatForward * distance * 0.5f);
    if (glm::length(over - pivot) <= free) return pulled;
    seenFrom = top;
    return over;
}

DS_REGISTER_COMPONENT(DrivingCamera);

}  // namespace vehiclekit
