#pragma once
// Drives its vehicle to a point and stops there, or along a list of waypoints. While it drives
// it takes the wheel from every other input source.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "vehiclekit/control/DriverInput.h"

namespace vehiclekit {

class Autopilot : public engine::Behaviour, public DriverInputSource {
public:
    engine::Vec3 target{0, 0, 0};
    std::vector<engine::Ref<engine::SceneObject>> waypoints;
    float cruiseSpeed = 30;      // km/h
    float waypointRadius = 4;    // metres: close enough to head for the next waypoint
    float stopDistance = 0.25f;  // metres: arrived at the final point
    bool loop = false;           // around the waypoints for ever
    bool driveOnStart = false;   // start driving on the first frame (scene data)
    int reverseFrom = -1;        // waypoints from this index on are driven backwards; -1 none

    void DriveTo(engine::Vec3 point);
    // Along `waypoints` from the first, stopping at the last unless looping.
    void FollowWaypoints();
    // Hands the wheel back.
    void Release();

    bool Driving() const { return mode_ != Mode::Off; }
    bool Arrived() const { return arrived_; }
    int CurrentWaypoint() const { return waypoint_; }

    bool ReadInput(const VehicleController& vehicle, DriverInput& input) override;

    static void Describe(engine::Description<Autopilot>& d) {
        d.Field("target", &Autopilot::target)
            .Field("waypoints", &Autopilot::waypoints)
            .Field("cruiseSpeed", &Autopilot::cruiseSpeed)
            .Field("waypointRadius", &Autopilot::waypointRadius)
            .Field("stopDistance", &Autopilot::stopDistance)
            .Field("loop", &Autopilot::loop)
            .Field("driveOnStart", &Autopilot::driveOnStart)
            .Field("reverseFrom", &Autopilot::reverseFrom)
            .Operation("FollowWaypoints", &Autopilot::FollowWaypoints)
            .Operation("Release", &Autopilot::Release);
    }

protected:
    void FirstFrame() override;

private:
    enum class Mode { Off, Point, Waypoints };
    // Where it is heading now and whether it must stop there.
    bool CurrentGoal(engine::Vec3 from, engine::Vec3& goal, bool& stop);
    bool Backwards() const {
        return mode_ == Mode::Waypoints && reverseFrom >= 0 && waypoint_ >= reverseFrom;
    }
    // Changes gear towards the direction wanted; false while the change is still under way.
    bool InGear(const VehicleController& vehicle, bool backwards, DriverInput& in);

    Mode mode_ = Mode::Off;
    int waypoint_ = 0;
    bool arrived_ = false;
    bool pressed_ = false;  // a manual gear change pressed in the last step
};

}  // namespace vehiclekit
