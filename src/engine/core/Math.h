#pragma once
// Vector and rotation math in the game's conventions: Y up, Z forward, X right, angles in
// degrees, Euler angles applied Z first, then X, then Y. glm holds the numbers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace axis {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
}  // namespace axis

inline constexpr float kPositionEpsilon = 1e-5f;

Quat Identity();
// Rotation from Euler angles in degrees: Z, then X, then Y.
Quat Euler(float x, float y, float z);
Quat Euler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), that Euler() turns back into the same rotation.
Vec3 EulerAngles(Quat q);
// Rotation whose forward is `forward` and whose up leans toward `up`.
Quat LookRotation(Vec3 forward, Vec3 up = axis::Up);
Quat AngleAxis(float degrees, Vec3 axis);
// Signed angle wrapped into (-180, 180].
float WrapAngle(float degrees);
// Smallest angle in degrees between two directions.
float Angle(Vec3 a, Vec3 b);
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
float Angle(Quat a, Quat b);
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

bool ApproxEqual(Vec3 a, Vec3 b, float epsilon = kPositionEpsilon);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 Lerp(Vec3 a, Vec3 b, float t);     // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);
float LerpAngle(float a, float b, float t);

}  // namespace engine
