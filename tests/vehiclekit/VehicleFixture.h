#pragma once
// A world with flat ground and a sedan on it, stepped at the physics rate.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/SedanFactory.h"
#include "vehiclekit/setup/VehicleSettings.h"

// Plain, so a table-driven test can make one per case.
struct VehicleRig {
    engine::World world;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);
    vehiclekit::VehicleController* car = nullptr;

    VehicleRig() { vehiclekit::BuildGround(world); }

    vehiclekit::VehicleController& Sedan(vehiclekit::SedanParams p = {},
                                         engine::Vec3 at = {0, 0, 0},
                                         engine::Quat rot = engine::Quat(1, 0, 0, 0)) {
        car = &vehiclekit::BuildSedan(world, p, at, rot);
        car->SetInput({});
        Seconds(1);  // settle on the springs
        return *car;
    }
    void Seconds(float s) { world.RunFrames(int(s / 0.02f + 0.5f), 0.02); }
    // Holds `in` for `s` seconds; calls `each` after every step.
    template <class F>
    void Drive(const vehiclekit::DriverInput& in, float s, F&& each) {
        car->SetInput(in);
        for (int i = 0; i < int(s / 0.02f + 0.5f); ++i) {
            world.Frame(0.02);
            each();
        }
    }
    void Drive(const vehiclekit::DriverInput& in, float s) {
        Drive(in, s, [] {});
    }
    static vehiclekit::DriverInput Throttle(float t, float steer = 0) {
        vehiclekit::DriverInput in;
        in.throttle = t;
        in.steer = steer;
        return in;
    }
    static vehiclekit::DriverInput Brake(bool autoReverse = false) {
        vehiclekit::DriverInput in;
        in.brake = 1;
        in.autoReverse = autoReverse;
        return in;
    }
    static engine::RigidBody& BodyOf(const vehiclekit::VehicleController& v) {
        engine::RigidBody* b = v.Body();
        if (!b) throw std::logic_error("vehicle without a rigid body");
        return *b;
    }
    engine::Vec3 Pos() const { return car->GetTransform().Position(); }
    float UpY() const { return car->GetTransform().Up().y; }
};

struct VehicleFixture : ::testing::Test, VehicleRig {};
