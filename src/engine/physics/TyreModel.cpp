#include "engine/physics/TyreModel.h"

#include <algorithm>
#include <cmath>

namespace engine::tyre {

float Radius(const Wheel& w) {
    return std::max(w.radius, kMinRadius);
}

Frame TyreFrame(Quat body, float steerDegrees, Vec3 n) {
    // Steering is about the body's axes: game code that also turns the wheel's own object
    // (traffic cars aim theirs) does not steer twice.
    const Quat steer = AngleAxis(steerDegrees, axis::Up);
    Vec3 fwd = body * steer * axis::Forward;
    fwd -= n * glm::dot(fwd, n);
    if (glm::length(fwd) < 1e-4f) fwd = glm::cross(body * axis::Right, n);
    fwd = glm::normalize(fwd);
    return {fwd, glm::normalize(glm::cross(n, fwd))};
}

Forces Grounded(const Wheel& w, const Contact& c) {
    Forces f;
    const float travel = std::max(w.travel, 0.0f);
    const float radius = Radius(w);
    const float compression = travel + radius - c.distance;
    float spring = w.spring * compression;
    if (compression > travel) spring += w.spring * kBumpStopRate * (compression - travel);
    f.load = std::clamp(spring - w.damper * c.riseSpeed, 0.0f,
                        c.bodyMass * c.gravity * kMaxLoadInWeights);

    const float dt = c.dt;
    const float sideGain = std::min(c.massShare, c.sideMass) / dt * kGripShare;
    const float forwardGain = std::min(c.massShare, c.forwardMass) / dt * kGripShare;
    // Gravity pulls along the slope every step; the grip takes it up too, or a parked car would
    // creep downhill by what one step of gravity adds.
    float side = -c.sideSpeed * sideGain - c.massShare * c.sideGravity;
    const float drive = w.motorTorque / radius;
    const float holdMax = std::max(w.brakeTorque, 0.0f) / radius + kRollingResistance * f.load;
    const float hold = std::clamp(-c.forwardSpeed * forwardGain - c.massShare * c.forwardGravity,
                                  -holdMax, holdMax);
    float forward = drive + hold;
    const float maxForward = w.forwardFriction * f.load;
    const float maxSide = w.sidewaysFriction * f.load;
    float slip = 0;
    // No load or no grip coefficient: that way the tyre holds nothing, and what the motor or
    // the slope asks for is all slip.
    if (!(maxForward > 0)) {
        slip = forward;
        forward = 0;
    }
    if (!(maxSide > 0)) side = 0;
    const float ex = maxForward > 0 ? forward / maxForward : 0;
    const float ey = maxSide > 0 ? side / maxSide : 0;
    const float e = std::sqrt(ex * ex + ey * ey);
    if (e > 1) {
        slip += forward - forward / e;
        forward /= e;
        side /= e;
    }
    f.forward = forward;
    f.side = side;
    f.forwardSlip = slip / std::max(forwardGain, kMinGain);
    f.sideSlip = c.sideSpeed;
    f.extension = std::clamp(c.distance - radius, 0.0f, travel);
    // Rolling with the ground. Wheelspin shows as forward slip, not as revs: engine speed read
    // from spinning wheels would hit the limiter and cut the drive.
    f.spin = c.forwardSpeed / radius;
    return f;
}

float FreeSpin(const Wheel& w, float spin, float dt) {
    const float radius = Radius(w);
    const float inertia = std::max(0.5f * w.mass * radius * radius, kMinSpinInertia);
    // A free wheel spins up under the motor and slows under the brake.
    spin += w.motorTorque / inertia * dt;
    const float slow = std::max(w.brakeTorque, 0.0f) / inertia * dt + kFreeSpinDrag * dt;
    spin = std::abs(spin) <= slow ? 0 : spin - std::copysign(slow, spin);
    return std::clamp(spin, -kMaxFreeSpin, kMaxFreeSpin);
}

}  // namespace engine::tyre
