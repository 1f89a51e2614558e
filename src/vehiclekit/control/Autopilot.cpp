#include "vehiclekit/control/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "vehiclekit/control/VehicleController.h"

namespace vehiclekit {

using namespace engine;

void Autopilot::FirstFrame() {
    if (!driveOnStart) return;
    if (!waypoints.empty())
        FollowWaypoints();
    else
        DriveTo(target);
}

void Autopilot::DriveTo(Vec3 point) {
    target = point;
    mode_ = Mode::Point;
    arrived_ = false;
}

void Autopilot::FollowWaypoints() {
    mode_ = waypoints.empty() ? Mode::Off : Mode::Waypoints;
    waypoint_ = 0;
    arrived_ = false;
}

void Autopilot::Release() {
    mode_ = Mode::Off;
    arrived_ = false;
}

bool Autopilot::CurrentGoal(Vec3 from, Vec3& goal, bool& stop) {
    if (mode_ == Mode::Point) {
        goal = target;
        stop = true;
        return true;
    }
    // Skip waypoints that are gone or already reached.
    const int n = int(waypoints.size());
    for (int tries = 0; tries <= n; ++tries) {
        if (waypoint_ >= n) {
            if (!loop) break;
            waypoint_ = 0;
        }
        SceneObject* w = waypoints[size_t(waypoint_)].Get();
        const bool last = waypoint_ == n - 1 && !loop;
        if (w) {
            goal = w->transform.Position();
            Vec3 d = goal - from;
            d.y = 0;
            if (last || glm::length(d) > waypointRadius) {
                stop = last;
                return true;
            }
        }
        ++waypoint_;
    }
    return false;
}

bool Autopilot::ReadInput(const VehicleController& vehicle, DriverInput& in) {
    if (mode_ == Mode::Off) return false;
    in = DriverInput{};
    in.autoReverse = false;
    const Transform& t = vehicle.GetTransform();
    const Vec3 pos = t.Position();
    Vec3 goal;
    bool stop = false;
    if (arrived_ || !CurrentGoal(pos, goal, stop)) {
        arrived_ = true;
        in.brake = 1;
        return true;
    }
    Vec3 to = goal - pos;
    to.y = 0;
    const float distance = glm::length(to);
    Vec3 heading = t.Forward();
    heading.y = 0;
    const float angle = distance > 1e-3f && glm::length(heading) > 1e-3f
                            ? SignedAngle(glm::normalize(heading), to / distance, axis::Up)
                            : 0.0f;
    const float v = vehicle.ForwardSpeed();
    // Arrived when close, or when the point has slipped behind within reach.
    if (stop && (distance < stopDistance || (distance < 1.0f && std::abs(angle) > 90))) {
        arrived_ = true;
        in.brake = 1;
        return true;
    }
    in.steer = std::clamp(angle / std::max(vehicle.maxSteerAngle, 1.0f), -1.0f, 1.0f);
    // Speed that still allows a gentle stop at the goal, slower through sharp turns.
    float wanted = cruiseSpeed / 3.6f;
    if (stop)
        wanted = std::min(wanted, std::sqrt(2 * 1.5f * std::max(distance - 0.1f, 0.0f)) + 0.3f);
    wanted *= std::clamp(1 - std::abs(angle) / 120, 0.35f, 1.0f);
    const float error = wanted - v;
    if (error > 0) {
        in.throttle = std::clamp(error * 0.6f, 0.0f, 1.0f);
    } else if (error < -0.3f) {
        in.brake = std::clamp(-error * 0.5f, 0.0f, 1.0f);
    }
    return true;
}

DS_REGISTER_COMPONENT(Autopilot);

}  // namespace vehiclekit
