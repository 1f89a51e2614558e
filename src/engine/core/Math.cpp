#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat Identity() {
    return Quat(1, 0, 0, 0);
}

Quat AngleAxis(float degrees, Vec3 ax) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(ax));
}

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, axis::Up) * AngleAxis(x, axis::Right) * AngleAxis(z, axis::Forward);
}

Quat Euler(Vec3 d) {
    return Euler(d.x, d.y, d.z);
}

namespace {
float Positive360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 EulerAngles(Quat q) {
    // Rotation matrix R = Ry * Rx * Rz. Its third column is R*forward, its second row gives
    // the pitch: m[1][2] (row 1, column 2) = -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll share one axis; keep roll at zero.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Positive360(glm::degrees(x)), Positive360(glm::degrees(y)),
            Positive360(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward is parallel to up. Turn as a forward a hair off the up axis would, leaning
        // towards the world's forward axis (its right when up is the forward axis), so that
        // the roll does not jump as a target passes through the up axis.
        if (glm::length(up) > 1e-6f) {
            const Vec3 u = glm::normalize(up);
            x = glm::cross(u, std::abs(u.z) < 0.9f ? axis::Forward : axis::Right);
        } else {
            x = glm::cross(std::abs(z.y) < 0.9f ? axis::Up : axis::Forward, z);
        }
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

float WrapAngle(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r > 180.0f) r -= 360.0f;
    if (r <= -180.0f) r += 360.0f;
    return r;
}

float Angle(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0.0f;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 ax) {
    float a = Angle(from, to);
    float s = glm::dot(ax, glm::cross(from, to));
    return s < 0 ? -a : a;
}

float Angle(Quat a, Quat b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quat Slerp(Quat a, Quat b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 1e-6f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

bool ApproxEqual(Vec3 a, Vec3 b, float epsilon) {
    Vec3 d = a - b;
    return glm::dot(d, d) < epsilon * epsilon;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-12f) return target;
    return current + d / len * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Critically damped spring, the usual closed form for smooth following.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

float LerpAngle(float a, float b, float t) {
    return a + WrapAngle(b - a) * Clamp01(t);
}

}  // namespace engine
