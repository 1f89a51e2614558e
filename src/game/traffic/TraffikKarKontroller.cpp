/*
 * Drives a car on its wheel colliders toward pathToGo. Each frame first puts the steering angle
 * and the current input and inputBrake on the wheels, then casts a ray ahead and chooses new
 * inputs, so a decision reaches the wheels one frame later. The two inputs are public and carry
 * that decision between frames, which lets outside code set them as well. While isSemaforInput is
 * set, a clear road does not make the car drive off again.
 */
#include "game/traffic/TraffikKarKontroller.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/traffic/PathKarKontroller.h"

namespace game {

// Like the two brake methods below, this sets both inputs together, so none of the three leaves
// drive and brake on at once.
void TraffikKarKontroller::Accelereaza() {
    input = 1;
    inputBrake = 0;
}

void TraffikKarKontroller::FraneazaJumate() {
    input = 0;
    inputBrake = 0.5f;
}

void TraffikKarKontroller::Franeaza() {
    input = 0;
    inputBrake = 1;
}

// Turns a yaw of 0 to 360 into a signed angle: 350 becomes -10 and 20 stays 20. RayLengthFor needs
// the sign to tell right turns from left ones.
float TraffikKarKontroller::WrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    return a;
}

float TraffikKarKontroller::RayLengthFor(float steeringAngle) const {
    // Tested from the largest angle down: 45 gives 4, 20 gives 8, and both 10 and -30 give 15.
    if (steeringAngle > 40) return raycastDistanceSteeringShort;
    if (steeringAngle > 15) return raycastDistanceSteering;
    return raycastDistanceDefault;
}

void TraffikKarKontroller::Created() {
    // The layer's name is a project setting; a world that has not named it gets the default.
    auto& physics = engine::PhysicsWorld::Of(GetWorld());
    // A negative index means that no layer has the name yet. A layer already named keeps its own
    // number, which FirstFrame then looks up.
    if (physics.NameToLayer(kTrafficLayerName) < 0)
        physics.SetLayerName(kTrafficLayer, kTrafficLayerName);
}

void TraffikKarKontroller::FirstFrame() {
    // This is a layer index, not a bit mask: PerFrame compares it directly with the layer of the
    // object hit.
    layer_mask_traffic = engine::PhysicsWorld::Of(GetWorld()).NameToLayer(kTrafficLayerName);
}

void TraffikKarKontroller::PerFrame() {
    engine::Transform& self = GetTransform();
    if (!engine::ApproxEqual(self.Position(), pathToGo->GetTransform().Position())) {
        // The wheel objects were turned last frame; their yaw is this frame's steering.
        angle = WrapAngle(frontRight->transform.LocalEulerAngles().y);
        // Each wheel object has its own aim point, but both colliders get the yaw read from the
        // right one.
        frontLeft->transform.LookAt(pathToGo->LPoint->transform.Position());
        frontRight->transform.LookAt(pathToGo->RPoint->transform.Position());
        for (engine::SceneObject* wheel : {frontLeft.Get(), frontRight.Get()})
            if (auto* w = wheel->GetComponent<engine::WheelCollider>()) w->steerAngle = angle;
        for (auto& w : motricWheels)
            if (w) w->motorTorque = input * enginePower;
        // Braking scales with engine power too: enginePower 300, breakPower 1 and half braking
        // give 150. The clamp keeps a negative product off the wheels.
        for (auto& w : allWheels)
            if (w) w->brakeTorque = std::max(0.0f, breakPower * inputBrake * enginePower);
    } else {
        // On the waypoint itself only the drive is cut; steering and brake torque stay as last
        // set.
        for (auto& w : motricWheels)
            if (w) w->motorTorque = 0;
    }

    engine::RaycastHit hit;
    bool hitSomething = engine::PhysicsWorld::Of(GetWorld())
                            .Raycast(self.ChildPosition(RayCasterPosFront->transform),
                                     self.Forward(), hit, RayLengthFor(angle));
    engine::Collider* other = hitSomething ? hit.collider.Get() : nullptr;
    if (other && layer_mask_traffic >= 0 && other->Object().Layer() == layer_mask_traffic) {
        // With the 15 ray, a hit at 3 brakes fully, one at 5 brakes by half and one at 10 keeps
        // driving. isSemaforInput makes a hit at any distance a full brake.
        if (hit.distance < 4 || isSemaforInput)
            Franeaza();
        else if (hit.distance < 7)
            FraneazaJumate();
        else
            Accelereaza();
    } else if (!isSemaforInput) {
        // With isSemaforInput set and no traffic hit, the inputs stay as they were, so a braking
        // car keeps braking.
        Accelereaza();
    }
}

void TraffikKarKontroller::Describe(engine::Description<TraffikKarKontroller>& d) {
    d.Field("paths", &TraffikKarKontroller::paths)
        .Field("pathToGo", &TraffikKarKontroller::pathToGo)
        .Field("frontRight", &TraffikKarKontroller::frontRight)
        .Field("frontLeft", &TraffikKarKontroller::frontLeft)
        .Field("RayCasterPosFront", &TraffikKarKontroller::RayCasterPosFront)
        .Field("motricWheels", &TraffikKarKontroller::motricWheels)
        .Field("allWheels", &TraffikKarKontroller::allWheels)
        .Field("enginePower", &TraffikKarKontroller::enginePower)
        .Field("input", &TraffikKarKontroller::input)
        .Field("inputBrake", &TraffikKarKontroller::inputBrake)
        .Field("isSemaforInput", &TraffikKarKontroller::isSemaforInput)
        .Field("forceDirection", &TraffikKarKontroller::forceDirection)
        .Field("breakPower", &TraffikKarKontroller::breakPower)
        .Operation("Accelereaza", &TraffikKarKontroller::Accelereaza)
        .Operation("FraneazaJumate", &TraffikKarKontroller::FraneazaJumate)
        .Operation("Franeaza", &TraffikKarKontroller::Franeaza);
}

DS_REGISTER_COMPONENT(TraffikKarKontroller);

}  // namespace game
