/*
 * Runs one step of suspension and tyre friction for the wheels of one body. SimulateWheels casts a
 * ray down from each wheel, shares the body's mass among those that found ground, and turns each
 * contact into forces through the tyre model. It then adds the forces to the Bullet body and
 * writes contact, travel and spin back to the WheelCollider. The spin carries over to the next
 * step, where a wheel in the air starts from it.
 */
#include "engine/physics/WheelSimulation.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/BodyRecords.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TyreModel.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

namespace {

// Mass the body shows to a push along `dir` at `offset` from its centre of mass.
float EffectiveMass(const btRigidBody& bt, Vec3 offset, Vec3 dir) {
    // Inverse mass plus what the push gains by turning the body: with 0.001 from each, the body
    // shows 500 kg instead of 1000. A push through the centre of mass meets the whole mass. `dir`
    // must be a unit vector.
    const btVector3 r = ToBt(offset), d = ToBt(dir);
    const btVector3 turn = (bt.getInvInertiaTensorWorld() * r.cross(d)).cross(r);
    const float inv = float(bt.getInvMass() + turn.dot(d));
    return inv > 0 ? 1 / inv : 0;
}

tyre::Wheel Settings(const WheelCollider& w) {
    tyre::Wheel s;
    s.radius = w.radius;
    s.mass = w.mass;
    s.travel = w.suspensionDistance;
    s.spring = w.suspensionSpring;
    s.damper = w.suspensionDamper;
    s.forwardFriction = w.forwardFriction;
    s.sidewaysFriction = w.sidewaysFriction;
    s.motorTorque = w.motorTorque;
    s.brakeTorque = w.brakeTorque;
    return s;
}

float RadPerSecond(float rpm) {
    return rpm * 2 * glm::pi<float>() / 60;
}
float Rpm(float radPerSecond) {
    return radPerSecond * 60 / (2 * glm::pi<float>());
}

}  // namespace

void SimulateWheels(BodyRecord& rec, const BulletBridge& bullet, float dt) {
    if (rec.kinematic || rec.wheels.empty()) return;
    btRigidBody& bt = *rec.bt;
    const Vec3 com = FromBt(bt.getCenterOfMassPosition());
    const Vec3 vel = FromBt(bt.getLinearVelocity());
    const Vec3 ang = FromBt(bt.getAngularVelocity());
    const Quat bodyRot = FromBt(bt.getWorldTransform().getRotation());
    const Vec3 up = bodyRot * axis::Up;

    // All the wheels' suspension rays in one broadphase query; the list is kept, as this runs
    // for every car every step.
    const Transform& bodyTransform = rec.body->GetTransform();
    thread_local std::vector<RayCast> rays;
    // Clearing first makes resize build fresh entries, so no `found` or hit is left from the body
    // before.
    rays.clear();
    rays.resize(rec.wheels.size());
    for (size_t i = 0; i < rays.size(); ++i) {
        const WheelCollider& w = *rec.wheels[i];
        rays[i].origin = bodyTransform.ChildPoint(w.GetTransform(), w.center);
        // Reaches the tyre's lowest point at full travel: 0.2 m of travel and a 0.35 m radius give
        // 0.55 m.
        rays[i].maxDistance = std::max(w.suspensionDistance, 0.0f) + tyre::Radius(Settings(w));
    }
    // Triggers carry no wheel, and the body's own shape must not count as ground.
    CastRays(bullet, -up, {kAllLayers, false, &bt}, rays);
    int grounded = 0;
    for (const RayCast& r : rays) grounded += r.found ? 1 : 0;
    const float mass = bt.getInvMass() > 0 ? 1 / float(bt.getInvMass()) : 0;
    // Needs the full count before any force is worked out: 1200 kg is 300 kg a wheel on four
    // grounded wheels, 600 kg on two.
    const float share = grounded > 0 ? mass / float(grounded) : mass;
    const Vec3 g = bullet.Gravity();
    const float gravity = glm::length(g);
    for (size_t i = 0; i < rays.size(); ++i) {
        WheelCollider& w = *rec.wheels[i];
        const RayCast& p = rays[i];
        const tyre::Wheel settings = Settings(w);
        if (!p.found) {
            w.grounded_ = false;
            // Off the ground the old contact is wiped and the wheel hangs at full travel, while
            // the spin runs on from the last rpm.
            w.hit_ = WheelHit{};
            w.extension_ = std::max(w.suspensionDistance, 0.0f);
            const float spin = tyre::FreeSpin(settings, RadPerSecond(w.rpm_), dt);
            w.rpm_ = Rpm(spin);
            w.spinDegrees_ = std::fmod(w.spinDegrees_ + glm::degrees(spin * dt), 360.0f);
            continue;
        }
        const Vec3 n = p.hit.normal;
        const tyre::Frame frame = tyre::TyreFrame(bodyRot, w.steerAngle, n);
        // Tyre forces act at `tyreAt`; judge the sliding there too, so body roll (which barely
        // moves that point) does not feed back into the grip.
        const Vec3 tyreAt = p.hit.point + up * w.forceAppPointDistance;
        const Vec3 tyreVel = vel + glm::cross(ang, tyreAt - com);
        const Vec3 pointVel = vel + glm::cross(ang, p.hit.point - com);

        tyre::Contact c;
        c.distance = p.hit.distance;
        c.riseSpeed = glm::dot(pointVel, up);
        c.forwardSpeed = glm::dot(tyreVel, frame.forward);
        c.sideSpeed = glm::dot(tyreVel, frame.side);
        c.massShare = share;
        c.bodyMass = mass;
        c.forwardMass = EffectiveMass(bt, tyreAt - com, frame.forward);
        c.sideMass = EffectiveMass(bt, tyreAt - com, frame.side);
        c.gravity = gravity;
        // Both are zero on level ground. Heading uphill the forward part is negative, and the tyre
        // model answers it with a forward hold.
        c.forwardGravity = glm::dot(g, frame.forward);
        c.sideGravity = glm::dot(g, frame.side);
        c.dt = dt;
        const tyre::Forces f = tyre::Grounded(settings, c);

        // applyForce takes offsets from the centre of mass and only adds to the body's totals
        // until Bullet steps. The velocities read above therefore hold for every wheel, whatever
        // their order.
        bt.applyForce(ToBt(up * f.load), ToBt(p.hit.point - com));
        bt.applyForce(ToBt(frame.forward * f.forward + frame.side * f.side), ToBt(tyreAt - com));

        w.grounded_ = true;
        w.hit_.point = p.hit.point;
        w.hit_.normal = n;
        w.hit_.forwardDir = frame.forward;
        w.hit_.sidewaysDir = frame.side;
        w.hit_.force = f.load;
        w.hit_.forwardSlip = f.forwardSlip;
        w.hit_.sidewaysSlip = f.sideSlip;
        w.hit_.collider = p.hit.collider;
        w.extension_ = f.extension;
        // On the ground the spin follows the road speed: 14 m/s on a 0.35 m wheel is 40 rad/s,
        // about 382 rpm.
        w.rpm_ = Rpm(f.spin);
        w.spinDegrees_ = std::fmod(w.spinDegrees_ + glm::degrees(f.spin * dt), 360.0f);
    }
}

}  // namespace engine
