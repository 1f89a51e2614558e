#pragma once
// Puts a vehicle that has left the road back on it: one that has been off the ground too long
// (a jump gone wrong, on its roof) or has fallen well below where it last drove is placed, at
// rest, at the last place where it stood on its wheels.
#include "engine/core/Math.h"

namespace vehiclekit {

struct RoadRecoverySettings {
    bool recoverOffRoad = true;
    float recoverAfterAirborne = 4;  // seconds off its wheels (in the air, on its side or roof)
    float recoverBelowRoad = 8;      // metres under the last good place, falling
};

struct RoadRecoveryState {
    bool haveGoodPlace = false;
    engine::Vec3 goodPosition{0, 0, 0};  // world space, metres
    engine::Vec3 goodHeading{0, 0, 1};   // level unit vector it faced there
    float sinceGoodSample = 0;           // seconds since the good place was taken
    float airborne = 0;                  // seconds off its wheels
    engine::Vec3 lastPosition{0, 0, 0};  // world space, metres, one step ago
    bool haveLastPosition = false;
};

// What the vehicle is doing this step, as RoadRecovery needs it.
struct RoadContact {
    int wheels = 0;                  // wheels it has
    int groundedWheels = 0;          // wheels touching the ground
    engine::Vec3 position{0, 0, 0};  // world space, metres
    engine::Vec3 forward{0, 0, 1};   // the vehicle's forward axis, world space
    float upY = 1;  // world up component of the vehicle's up axis: 1 upright, below 0 upside down
};

// Steps the watch; true when the vehicle must be put back at the good place now (the state
// then starts over from there). A vehicle that game code moved far in one step (placed at a
// track's start) starts over where it was put. `dt` in seconds.
bool UpdateRoadRecovery(const RoadRecoverySettings& s, RoadRecoveryState& r, const RoadContact& c,
                        float dt);

}  // namespace vehiclekit
