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
    // The chase and top views are pulled in towards the car when a sphere of this radius, swept
    // from above the car, meets something on the way: the view never sits inside a wall. Wide
    // enough to keep the near clipping plane out of it; 0 lets the camera through walls.
    float collisionRadius = 0.5f;
    // Pulled in closer than this (metres from above the car's centre) the view would be in or
    // right behind the car; it looks down over the roof instead.
    float closestChase = 4;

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
            .Field("collisionRadius", &DrivingCamera::collisionRadius)
            .Field("closestChase", &DrivingCamera::closestChase)
            .Operation("ChangeCamera", &DrivingCamera::ChangeCamera);
    }

protected:
    void Created() override;
    void LatePerFrame() override;

private:
    void Place(float blend);
    // How far a collision sphere gets from `from` towards `to`.
    float FreeDistance(const VehicleController& v, engine::Vec3 from, engine::Vec3 to) const;
    // `to`, or as far towards it from `from` as a collision sphere gets.
    engine::Vec3 PulledIn(const VehicleController& v, engine::Vec3 from, engine::Vec3 to) const;
    // Where the view can be instead of `pos`: there, pulled in towards `pivot`, or over the car's
    // roof; `seenFrom` is the point the way to it is free from.
    engine::Vec3 Unblocked(const VehicleController& v, engine::Vec3 pivot, engine::Vec3 pos,
                           engine::Vec3 flatForward, engine::Vec3& seenFrom) const;
};

}  // namespace vehiclekit
