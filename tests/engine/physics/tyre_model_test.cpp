// The wheel and tyre model on its own: suspension load, grip, its limits and a free wheel's spin.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/TyreModel.h"

using namespace engine;
using namespace engine::tyre;

namespace {

// A car of 1200 kg on four default wheels, on flat ground, the suspension 0.1 m in: 3500 N of
// load on each tyre, and a grip gain of 300 kg / 0.02 s * 0.8 = 12000 N·s/m.
constexpr float kLoad = 3500;
constexpr float kGain = 12000;

Contact Flat() {
    Contact c;
    c.distance = 0.2f + 0.35f - 0.1f;
    c.massShare = 300;
    c.bodyMass = 1200;
    c.forwardMass = 400;
    c.sideMass = 400;
    return c;
}

TEST(TyreModel, SuspensionLoadFromSpringDamperAndBumpStop) {
    struct Case {
        const char* name;
        float distance, riseSpeed, bodyMass;
        float load, extension;
    };
    const Case cases[] = {
        {"spring alone", 0.45f, 0, 1200, kLoad, 0.1f},
        {"falling adds the damper", 0.45f, -1, 1200, kLoad + 4500, 0.1f},
        {"rising fast never pulls", 0.45f, 2, 1200, 0, 0.1f},
        // 0.05 m past full travel: 35000 * 0.25 + 10 * 35000 * 0.05.
        {"bump stop past full travel", 0.30f, 0, 1200, 8750 + 17500, 0},
        {"capped at eight weights", 0.0f, 0, 100, 100 * 9.81f * 8, 0},
        {"just touching", 0.55f, 0, 1200, 0, 0.2f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Contact c = Flat();
        c.distance = k.distance;
        c.riseSpeed = k.riseSpeed;
        c.bodyMass = k.bodyMass;
        const Forces f = Grounded(Wheel{}, c);
        EXPECT_NEAR(f.load, k.load, 0.5f);
        EXPECT_NEAR(f.extension, k.extension, 1e-5f);
    }
}

TEST(TyreModel, SideForceOpposesTheSlideAndSaturatesAtGripTimesLoad) {
    struct Case {
        float sideSpeed, friction, side;
    };
    const Case cases[] = {
        {0, 1, 0},                 // no slide, no force
        {0.1f, 1, -0.1f * kGain},  // below the limit: the force that stops the slide
        {-0.1f, 1, 0.1f * kGain},  // the other way
        {5, 1, -kLoad},            // saturated
        {-5, 1, kLoad},
        {5, 0.5f, -0.5f * kLoad},  // half the grip, half the force
        {50, 1, -kLoad},           // and no more however fast it slides
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "side speed " << k.sideSpeed << " friction " << k.friction);
        Wheel w;
        w.sidewaysFriction = k.friction;
        Contact c = Flat();
        c.sideSpeed = k.sideSpeed;
        const Forces f = Grounded(w, c);
        EXPECT_NEAR(f.side, k.side, 0.5f);
        EXPECT_NEAR(f.forward, 0, 0.5f);
        EXPECT_FLOAT_EQ(f.sideSlip, k.sideSpeed);
    }
}

TEST(TyreModel, DriveAndBrakeAreLimitedByTheLoad) {
    struct Case {
        const char* name;
        float motor, brake, forwardSpeed, forwardGravity;
        float forward, slip;
    };
    const Case cases[] = {
        {"drive within grip", 350, 0, 0, 0, 1000, 0},
        // 10000 N asked, 3500 N given; the rest shows as wheelspin.
        {"wheelspin", 3500, 0, 0, 0, kLoad, (10000 - kLoad) / kGain},
        {"reverse drive", -350, 0, 0, 0, -1000, 0},
        {"rolling resistance alone", 0, 0, 10, 0, -0.015f * kLoad, 0},
        {"brake up to its torque", 0, 350, 10, 0, -(1000 + 0.015f * kLoad), 0},
        {"locked brake slides at grip", 0, 1e5f, 10, 0, -kLoad, (kLoad - 10 * kGain) / kGain},
        // Parked on a slope: the brake takes up gravity's pull along the heading.
        {"holds on a slope", 0, 1000, 0, -1, 300, 0},
        {"a weak brake gives way", 0, 35, 0, -1, 100 + 0.015f * kLoad, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Wheel w;
        w.motorTorque = k.motor;
        w.brakeTorque = k.brake;
        Contact c = Flat();
        c.forwardSpeed = k.forwardSpeed;
        c.forwardGravity = k.forwardGravity;
        const Forces f = Grounded(w, c);
        EXPECT_NEAR(f.forward, k.forward, 0.5f);
        EXPECT_NEAR(f.side, 0, 0.5f);
        EXPECT_NEAR(f.forwardSlip, k.slip, 1e-3f);
    }
}

TEST(TyreModel, CombinedGripStaysInsideTheFrictionEllipse) {
    Wheel w;
    w.forwardFriction = 1.2f;
    w.sidewaysFriction = 0.8f;
    w.motorTorque = 2000;
    Contact c = Flat();
    c.sideSpeed = 3;
    const Forces f = Grounded(w, c);
    const float ex = f.forward / (1.2f * kLoad), ey = f.side / (0.8f * kLoad);
    EXPECT_NEAR(ex * ex + ey * ey, 1, 1e-4f);
    EXPECT_GT(f.forward, 0);
    EXPECT_LT(f.side, 0);
}

TEST(TyreModel, AnUnloadedOrGriplessTyrePushesNothing) {
    struct Case {
        const char* name;
        float riseSpeed, forwardFriction, sidewaysFriction;
    };
    const Case cases[] = {
        {"no load", 2, 1, 1},
        {"no grip at all", 0, 0, 0},
        {"ice both ways, scene data says negative", 0, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Wheel w;
        w.forwardFriction = k.forwardFriction;
        w.sidewaysFriction = k.sidewaysFriction;
        w.motorTorque = 500;
        Contact c = Flat();
        c.riseSpeed = k.riseSpeed;
        c.sideSpeed = 1;
        const Forces f = Grounded(w, c);
        EXPECT_EQ(f.forward, 0);
        EXPECT_EQ(f.side, 0);
        EXPECT_GT(f.forwardSlip, 0);  // the drive spins the wheel instead
    }
    // Grip only along the tyre: the sideways force is gone, the drive still pulls.
    Wheel w;
    w.sidewaysFriction = 0;
    w.motorTorque = 350;
    Contact c = Flat();
    c.sideSpeed = 1;
    const Forces f = Grounded(w, c);
    EXPECT_EQ(f.side, 0);
    EXPECT_NEAR(f.forward, 1000, 0.5f);
}

TEST(TyreModel, AGroundedWheelRollsWithTheGround) {
    Contact c = Flat();
    c.forwardSpeed = 7;
    EXPECT_NEAR(Grounded(Wheel{}, c).spin, 20, 1e-4f);
    Wheel thin;
    thin.radius = 0;  // scene data may say anything
    EXPECT_NEAR(Grounded(thin, c).spin, 7 / kMinRadius, 1e-2f);
}

TEST(TyreModel, AFreeWheelSpinsUpBrakesToRestAndIsBounded) {
    // 0.5 * 20 kg * 0.35² = 1.225 kg·m² of spin inertia.
    const float inertia = 1.225f, dt = 0.02f;
    struct Case {
        const char* name;
        float motor, brake, spin;
        float after;
    };
    const Case cases[] = {
        {"motor spins it up", 100, 0, 0, 100 / inertia * dt - kFreeSpinDrag * dt},
        {"drag slows it", 0, 0, 10, 10 - kFreeSpinDrag * dt},
        {"drag slows it backwards too", 0, 0, -10, -10 + kFreeSpinDrag * dt},
        {"brake stops it, never reverses it", 0, 1000, 1, 0},
        {"brake stops it backwards", 0, 1000, -1, 0},
        {"bounded", 1e6f, 0, 0, kMaxFreeSpin},
        {"bounded backwards", -1e6f, 0, 0, -kMaxFreeSpin},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Wheel w;
        w.motorTorque = k.motor;
        w.brakeTorque = k.brake;
        EXPECT_NEAR(FreeSpin(w, k.spin, dt), k.after, 1e-4f);
    }
}

TEST(TyreModel, TheTyreFrameLiesOnTheGroundAndSteersRight) {
    struct Case {
        const char* name;
        Quat body;
        float steer;
        Vec3 normal;
        Vec3 forward, side;
    };
    const Vec3 slope = glm::normalize(Vec3(0, 1, -1));  // rising ahead
    const Case cases[] = {
        {"straight on the flat", Quat(1, 0, 0, 0), 0, axis::Up, axis::Forward, axis::Right},
        {"steered right", Quat(1, 0, 0, 0), 90, axis::Up, axis::Right, -axis::Forward},
        {"body turned left", AngleAxis(-90, axis::Up), 0, axis::Up, -axis::Right, axis::Forward},
        {"up a slope", Quat(1, 0, 0, 0), 0, slope, glm::normalize(Vec3(0, 1, 1)), axis::Right},
        // Nose straight up against a wall: the heading falls back to across the body's right.
        {"nose along the normal", AngleAxis(-90, axis::Right), 0, axis::Up, axis::Forward,
         axis::Right},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Frame f = TyreFrame(k.body, k.steer, k.normal);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f.forward[i], k.forward[i], 1e-5f);
            EXPECT_NEAR(f.side[i], k.side[i], 1e-5f);
        }
    }
}

}  // namespace
