#pragma once
// The camera that follows the player's vehicle. It only moves its own object; what draws the
// view (field of view, clipping) lives on the camera data beside it.
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace vehiclekit {

class VehicleController;

enum class CameraMode { Chase = 0, FirstPerson = 1, Top = 2 };

inline std::span<const engine::EnumName> EnumNameTable(CameraMode*) {
    static const engine::EnumName names[] = {{"Chase", 0}, {"FirstPerson", 1}, {"Top", 2}};
    return names;
}

class DrivingCamera : public engine::Behaviour {
public:
    CameraMode cameraMode = CameraMode::Chase;
    // The camera key switches modes; off where the game owns that key.
    bool changeOnKey = false;
    // Follows this vehicle; empty: the scene manager's player vehicle.
    engine::Ref<VehicleController> target;
    float chaseDistance = 6;
    float chaseHeight = 2;
    float chaseSmoothing = 5;  // higher follows tighter
    // Moves the first-person view from the driver's eyes that the vehicle gives
    // (VehicleController::firstPersonOffset), metres in the vehicle's own space; zero for
    // the eyes themselves.
    engine::Vec3 firstPersonOffset{0, 0, 0};
    float topHeight = 14;
    float topDistance = 8;

    static constexpr int kModeCount = 3;

    CameraMode Mode() const { return cameraMode; }
    int ModeIndex() const { return int(cameraMode); }
    // Chase, first person, top, and round again.
    void ChangeCamera();
    void SetMode(CameraMode mode) { cameraMode = mode; }
    // Jumps to where the current mode wants it, without gliding.
    void SnapToTarget();
    VehicleController* Followed() const;

    static void Describe(engine::Description<DrivingCamera>& d) {
        d.Field("cameraMode", &DrivingCamera::cameraMode)
            .Field("changeOnKey", &DrivingCamera::changeOnKey)
            .Field("target", &DrivingCamera::target)
            .Field("chaseDistance", &DrivingCamera::chaseDistance)
            .Field("chaseHeight", &DrivingCamera::chaseHeight)
            .Field("chaseSmoothing", &DrivingCamera::chaseSmoothing)
            .Field("firstPersonOffset", &DrivingCamera::firstPersonOffset)
            .Field("topHeight", &DrivingCamera::topHeight)
            .Field("topDistance", &DrivingCamera::topDistance)
            .Operation("ChangeCamera", &DrivingCamera::ChangeCamera);
    }

protected:
    void Created() override;
    void LatePerFrame() override;

private:
    void Place(float blend);
};

}  // namespace vehiclekit
