/*
 * Places its own object from the pose of the followed vehicle. The per-frame step and the snap
 * share Place and differ only in the blend: 1 jumps the whole way, less covers that part of the
 * remaining distance. The vehicle is looked up at each placement, so a new player vehicle is
 * followed without notice.
 */
#include "vehiclekit/view/DrivingCamera.h"

#include <cmath>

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
    // The press is taken only when changeOnKey is set; otherwise it is left for other readers.
    if (changeOnKey && VehicleInput::Of(GetWorld()).TakePress(engine::InputAction::CameraChange))
        ChangeCamera();
    const float dt = float(GetWorld().GetTime().deltaTime);
    // The exponential makes the glide independent of frame rate: at smoothing 5, one frame of 0.02
    // s covers about 9.5% of the gap, and two of 0.01 s cover the same.
    Place(1 - std::exp(-chaseSmoothing * dt));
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
            // A car pointing straight up or down has almost no level forward, and normalizing that
            // would give a meaningless direction.
            flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward)
                                                           : Vec3(axis::Forward);
            const bool top = cameraMode == CameraMode::Top;
            const Vec3 wanted = carPos - flatForward * (top ? topDistance : chaseDistance) +
                                axis::Up * (top ? topHeight : chaseHeight);
            const Vec3 pos = Lerp(self.Position(), wanted, blend);
            // Aimed from the blended position, not the wanted one, so the car stays centred while
            // the camera lags.
            const Vec3 look = carPos + axis::Up * 1.0f - pos;
            self.SetPositionAndRotation(
                pos, glm::length(look) > 1e-3f ? LookRotation(look, axis::Up) : self.Rotation());
            return;
        }
    }
}

DS_REGISTER_COMPONENT(DrivingCamera);

}  // namespace vehiclekit
