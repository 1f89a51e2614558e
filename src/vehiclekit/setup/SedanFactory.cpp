/*
 * Turns a SedanParams into a drivable object tree and makes a box to drive on. The presets start
 * from the struct's defaults and overwrite some of them, so a changed default also reaches a
 * preset that leaves it alone. BuildSedan sets up the root, then the wheels, then the optional
 * models, and activates the root last. The model step walks the wheel list that the wheel step
 * fills, so these two cannot trade places.
 */
#include "vehiclekit/setup/SedanFactory.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleWheel.h"

namespace vehiclekit {

using namespace engine;

// Suspension, wheel radius, track and front drive stay at the defaults; the longer wheel base puts
// the axles at z = 1.425 and -1.425.
SedanParams SedanParams::Taxi() {
    SedanParams p;
    p.name = "Taxi";
    p.mass = 1450;
    p.bodySize = {1.85f, 1.0f, 4.7f};
    p.wheelBase = 2.85f;
    p.engineTorque = 320;
    p.maxSpeed = 150;
    return p;
}

SedanParams SedanParams::Sport() {
    SedanParams p;
    p.name = "Sport";
    p.mass = 1250;
    p.bodySize = {1.9f, 0.75f, 4.4f};
    p.bodyHeight = 0.75f;
    p.centerOfMass = {0, 0.4f, 0};
    p.wheelRadius = 0.33f;
    p.track = 1.62f;
    p.suspensionDistance = 0.15f;
    p.suspensionSpring = 55000;
    p.suspensionDamper = 5500;
    p.forceAppPointDistance = 0.35f;
    p.engineTorque = 450;
    p.maxSpeed = 240;
    p.drive = DriveType::Rear;
    return p;
}

VehicleController& BuildSedan(World& world, const SedanParams& p, Vec3 position, Quat rotation,
                              SceneObject* parent) {
    // Built inactive so the controller is created with its wheels already in place.
    SceneObject& root = world.CreateInactiveObject(p.name, parent);
    root.transform.SetPositionAndRotation(position, rotation);
    RigidBody& body = root.AddComponent<RigidBody>();
    body.mass = p.mass;
    body.centerOfMass = p.centerOfMass;
    body.angularDrag = 0.1f;
    BoxCollider& box = root.AddComponent<BoxCollider>();
    box.size = p.bodySize;
    // The box is placed by its centre, so its underside lies half its height lower: with the
    // defaults 0.85 - 0.45 = 0.4 above the origin.
    box.center = {0, p.bodyHeight, 0};
    VehicleController& vehicle = root.AddComponent<VehicleController>();
    vehicle.engineTorque = p.engineTorque;
    vehicle.maxSpeed = p.maxSpeed;

    struct Corner {
        const char* name;
        // Signs, not distances: they pick the side and the axle, and are scaled by half the track
        // and half the wheel base below.
        float x, z;
        bool front;
    } corners[] = {
        {"FL", -1, 1, true}, {"FR", 1, 1, true}, {"RL", -1, -1, false}, {"RR", 1, -1, false}};
    for (const Corner& c : corners) {
        SceneObject& w = world.CreateObject(c.name, &root);
        // With the defaults FL lands at x = -0.78 and z = 1.35.
        w.transform.localPosition = {c.x * p.track / 2, p.wheelHeight, c.z * p.wheelBase / 2};
        WheelCollider& wc = w.AddComponent<WheelCollider>();
        wc.radius = p.wheelRadius;
        wc.suspensionDistance = p.suspensionDistance;
        wc.suspensionSpring = p.suspensionSpring;
        wc.suspensionDamper = p.suspensionDamper;
        wc.forceAppPointDistance = p.forceAppPointDistance;
        VehicleWheel& vw = w.AddComponent<VehicleWheel>();
        vw.wheelCollider = &wc;
        vw.steer = c.front;
        // Unless all wheels drive, a wheel is powered when "front drive" and "front wheel" agree.
        // For Rear, a front wheel compares false with true and stays unpowered, while a rear wheel
        // compares false with false and is powered.
        vw.power = p.drive == DriveType::All || (p.drive == DriveType::Front) == c.front;
        vw.handbrake = !c.front;
        vehicle.allWheels.emplace_back(&vw);
    }
    if (p.wheelModels) {
        // Under a group at the car's origin rather than under the wheels, so a model's local x
        // says which side it is on (the garage mirrors right-hand wheels by it).
        SceneObject& models = world.CreateObject("Models", &root);
        for (auto& ref : vehicle.allWheels) {
            SceneObject& model = world.CreateObject(ref->Object().Name(), &models);
            // The wheel's local position can be copied as it is because the group shares the
            // root's origin.
            model.transform.localPosition = ref->Object().transform.localPosition;
            ref->wheelModel = &model;
        }
    }
    root.SetActive(true);
    return vehicle;
}

SceneObject& BuildGround(World& world, Vec3 size, float top) {
    SceneObject& g = world.CreateObject("Ground");
    // The position is the box's centre, so it goes half the height below the wanted top: top 0 and
    // height 1 give y = -0.5.
    g.transform.localPosition = {0, top - size.y / 2, 0};
    g.AddComponent<BoxCollider>().size = size;
    return g;
}

}  // namespace vehiclekit
