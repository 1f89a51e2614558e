#pragma once
// The wheel and tyre model: from a wheel's settings and its contact in one step to the forces it
// puts on the body. Pure arithmetic on plain numbers; the physics world finds the contact, works
// out the velocities and masses at the tyre and applies what comes back.
//
// The grip is the force that would stop the tyre sliding within the step, limited by the mass
// the body shows at the tyre and by a friction ellipse of the two grip coefficients times the
// load.
#include "engine/core/Math.h"

namespace engine::tyre {

// Past full travel the bump stop takes over, this many times stiffer than the spring (ratio).
inline constexpr float kBumpStopRate = 10;
// Most a suspension pushes, in weights of the whole body (ratio): landings stay bounded.
inline constexpr float kMaxLoadInWeights = 8;
// Part of the stopping grip a tyre asks for (ratio), a little under all of it so the wheels do
// not fight each other.
inline constexpr float kGripShare = 0.8f;
// Rolling resistance: newtons of hold per newton of load, on top of the brake (ratio).
inline constexpr float kRollingResistance = 0.015f;
// What a wheel in the air loses to bearings and air, rad/s².
inline constexpr float kFreeSpinDrag = 0.5f;
// Fastest spin of a wheel in the air, rad/s (some 700 km/h on a road wheel): one with next to no
// inertia would spin up without bound.
inline constexpr float kMaxFreeSpin = 600;
// Thinnest wheel scene data may give, m.
inline constexpr float kMinRadius = 0.01f;
// Least spin inertia of a wheel, kg·m².
inline constexpr float kMinSpinInertia = 1e-3f;
// Least grip gain the sliding speed is worked out with, N·s/m.
inline constexpr float kMinGain = 1e-3f;

// The settings of one wheel that the model reads.
struct Wheel {
    float radius = 0.35f;        // m
    float mass = 20;             // kg
    float travel = 0.2f;         // m of suspension travel
    float spring = 35000;        // N/m
    float damper = 4500;         // N·s/m
    float forwardFriction = 1;   // grip coefficient along the tyre
    float sidewaysFriction = 1;  // grip coefficient across it
    float motorTorque = 0;       // N·m, positive drives forward
    float brakeTorque = 0;       // N·m
};

// A grounded wheel's contact in this step.
struct Contact {
    float distance = 0;        // m from the suspension top to the ground, along the body's down
    float riseSpeed = 0;       // m/s of the contact point along the body's up
    float forwardSpeed = 0;    // m/s of the tyre along its heading
    float sideSpeed = 0;       // m/s of the tyre across its heading
    float massShare = 0;       // kg of the body this wheel carries
    float bodyMass = 0;        // kg of the whole body
    float forwardMass = 0;     // kg the body shows to a push at the tyre along its heading
    float sideMass = 0;        // kg the body shows to a push at the tyre across it
    float gravity = 9.81f;     // m/s², strength of gravity
    float forwardGravity = 0;  // m/s² of gravity along the heading
    float sideGravity = 0;     // m/s² of gravity across it
    float dt = 0.02f;          // s, the step
};

struct Forces {
    float load = 0;         // N, the suspension's push along the body's up
    float forward = 0;      // N along the heading
    float side = 0;         // N across the heading
    float forwardSlip = 0;  // m/s the tyre slides along its heading (wheelspin, locked brakes)
    float sideSlip = 0;     // m/s it slides across
    float extension = 0;    // m of travel below the suspension top
    float spin = 0;         // rad/s, rolling with the ground
};

// The heading and sideways directions of a tyre on ground of normal `normal`, for a body turned
// by `body` and a wheel steered by `steerDegrees` about the body's up (positive turns right).
// Both lie in the ground's plane; side = normal × forward.
struct Frame {
    Vec3 forward;
    Vec3 side;
};
Frame TyreFrame(Quat body, float steerDegrees, Vec3 normal);

float Radius(const Wheel& w);

// A grounded wheel.
Forces Grounded(const Wheel& w, const Contact& c);

// A wheel in the air: its spin, rad/s, after `dt` seconds under the motor and brake.
float FreeSpin(const Wheel& w, float spin, float dt);

}  // namespace engine::tyre
