#pragma once
// Builds vehicles and ground in code, from a handful of numbers: test fixtures, benchmarks and
// stand-ins until a scene file places the real ones.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace vehiclekit {

class VehicleController;

enum class DriveType { Front, Rear, All };

struct SedanParams {
    std::string name = "Sedan";
    float mass = 1300;                        // kg
    engine::Vec3 bodySize{1.8f, 0.9f, 4.3f};  // the body box
    float bodyHeight = 0.85f;                 // centre of the body box above the car's origin
    engine::Vec3 centerOfMass{0, 0.45f, 0.1f};
    float wheelRadius = 0.34f;
    float track = 1.56f;        // between left and right wheels
    float wheelBase = 2.7f;     // between front and rear axles
    float wheelHeight = 0.46f;  // suspension tops above the origin
    float suspensionDistance = 0.2f;
    float suspensionSpring = 40000;
    float suspensionDamper = 4500;
    // Tyre forces act this high above the ground, about the centre of mass, so cornering does
    // not roll the car over.
    float forceAppPointDistance = 0.4f;
    float engineTorque = 300;
    float maxSpeed = 160;  // km/h
    DriveType drive = DriveType::Front;
    bool wheelModels = true;  // visible wheel model objects

    static SedanParams Taxi();
    static SedanParams Sport();
};

// The vehicle tree: root (rigid body, body box, vehicle controller) with four wheel objects
// FL, FR, RL, RR (wheel collider, vehicle wheel) and "Models" holding the visible wheel models
// FL, FR, RL, RR. The car's origin is at its floor: it rests with it on the ground.
VehicleController& BuildSedan(engine::World& world, const SedanParams& params = {},
                              engine::Vec3 position = {0, 0, 0},
                              engine::Quat rotation = engine::Quat(1, 0, 0, 0),
                              engine::SceneObject* parent = nullptr);

// A flat static box whose top face is at `top`.
engine::SceneObject& BuildGround(engine::World& world, engine::Vec3 size = {4000, 1, 4000},
                                 float top = 0);

}  // namespace vehiclekit
