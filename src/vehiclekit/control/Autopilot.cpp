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

bool Autopilot::InGear(const VehicleController& vehicle, bool backwards, DriverInput& in) {
    if (vehicle.reverse == backwards) return true;
    const float v = vehicle.ForwardSpeed();
    if (std::abs(v) > 0.3f) {
        // Stop first; the pedal that brakes depends on the gear we are still in.
        (vehicle.reverse && vehicle.AutomaticGear() ? in.throttle : in.brake) = 1;
        in.brake = std::max(in.brake, vehicle.reverse ? 0.1f : 0.0f);
        return false;
    }
    if (!vehicle.AutomaticGear()) {
        // A press per change; the vehicle shifts on the press, not while held.
        (backwards ? in.gearDown : in.gearUp) = !pressed_;
        pressed_ = !pressed_;
    } else if (backwards) {
        in.brake = 1;  // held at a standstill, the automatic gearbox selects reverse
        in.autoReverse = true;
    } else {
        in.throttle = 0.2f;  // the accelerator at a standstill leaves reverse
    }
    return false;
}

bool Autopilot::ReadInput(const VehicleController& vehicle, DriverInput& in) {
    if (mode_ == Mode::Off) return false;
    in = DriverInput{};
    in.autoReverse = false;
    const Transform& t = vehicle.GetTransform();
    const Vec3 pos = t.Position();
    // In reverse with the automatic gearbox the pedals swap: brake drives, throttle brakes.
    const bool swapped = vehicle.reverse && vehicle.AutomaticGear();
    float& drivePedal = swapped ? in.brake : in.throttle;
    float& stopPedal = swapped ? in.throttle : in.brake;
    auto hold = [&] {
        stopPedal = 1;
        // Keeps the automatic gearbox in reverse while it brakes.
        if (swapped) in.brake = 0.1f;
        in.handbrake = 1;
    };
    Vec3 goal;
    bool stop = false;
    if (arrived_ || !CurrentGoal(pos, goal, stop)) {
        arrived_ = true;
        hold();
        return true;
    }
    const bool backwards = Backwards();
    if (!InGear(vehicle, backwards, in)) return true;
    Vec3 to = goal - pos;
    to.y = 0;
    const float distance = glm::length(to);
    Vec3 heading = backwards ? -t.Forward() : t.Forward();
    heading.y = 0;
    const float angle = distance > 1e-3f && glm::length(heading) > 1e-3f
                            ? SignedAngle(glm::normalize(heading), to / distance, axis::Up)
                            : 0.0f;
    const float v = backwards ? -vehicle.ForwardSpeed() : vehicle.ForwardSpeed();
    // Arrived when close, or when the point has slipped behind within reach.
    if (stop && (distance < stopDistance || (distance < 1.0f && std::abs(angle) > 90))) {
        arrived_ = true;
        hold();
        return true;
    }
    // Backing up, the wheels turn the other way for the same change of course.
    const float steer = std::clamp(angle / vehicle.maxSteerAngle, -1.0f, 1.0f);
    in.steer = backwards ? -steer : steer;
    // Speed that still allows a gentle stop at the goal, slower through sharp turns.
    float wanted = cruiseSpeed / 3.6f;
    if (backwards) wanted = std::min(wanted, 2.5f);
    if (stop)
        wanted = std::min(wanted, std::sqrt(2 * 1.5f * std::max(distance - 0.1f, 0.0f)) + 0.3f);
    wanted *= std::clamp(1 - std::abs(angle) / 120, 0.35f, 1.0f);
    const float error = wanted - v;
    if (error > 0) {
        drivePedal = std::clamp(error * 0.6f, 0.0f, 1.0f);
    } else if (error < -0.3f) {
        stopPedal = std::clamp(-error * 0.5f, 0.0f, 1.0f);
        if (swapped) in.brake = std::max(in.brake, 0.1f);
    }
    return true;
}

DS_REGISTER_COMPONENT(Autopilot);

}  // namespace vehiclekit
