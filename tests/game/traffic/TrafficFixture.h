/*
 * Builds small traffic scenes in code, so that a test places just the objects it needs and then
 * drives time itself. The builders create their objects in one shared world and hand back
 * references into it, which are of use only while the TrafficWorld lives. A waypoint has to be
 * built before the car that heads for it, because WaypointCar takes it by reference. No frame runs
 * until Steps is called, so a test can still change fields between building an object and its
 * first frame.
 */
#pragma once
// Small traffic worlds built in code: boxes, waypoints, waypoint cars and slot cars.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/traffic/PathKarKontroller.h"
#include "game/traffic/TrafficCarController.h"
#include "game/traffic/TrafficController.h"
#include "game/traffic/TrafficLightController.h"
#include "game/traffic/TrafficPositionController.h"
#include "game/traffic/TraffikKarKontroller.h"

namespace traffictest {

using engine::SceneObject;
using engine::Vec3;

struct TrafficWorld {
    engine::World world;
    // Bound from world, so world must stay declared above it: members are initialised in the order
    // of their declaration.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);

    // One physics step per frame keeps step counts and frame counts the same.
    void Steps(int n) { world.RunFrames(n, world.GetTime().fixedDeltaTime); }

    SceneObject& Box(const std::string& name, Vec3 at, Vec3 size, int layer = 0,
                     bool trigger = false, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        // The position is local: with a parent, `at` counts from the parent and not from the
        // world's origin.
        o.transform.localPosition = at;
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        o.SetLayer(layer);
        return o;
    }

    // A waypoint trigger with its two aim points a little ahead of it.
    game::PathKarKontroller& Waypoint(const std::string& name, Vec3 at) {
        // 4 wide, 3 high and 1 deep. As a trigger it reports cars without blocking them, and its
        // layer keeps it out of the way of the cars' rays.
        SceneObject& o = Box(name, at, {4, 3, 1}, engine::kIgnoreRaycastLayer, true);
        SceneObject& l = world.CreateObject("L", &o);
        // The aim points sit 0.8 to either side, the same offset as the car's wheels, so a car
        // lined up with its waypoint steers straight.
        l.transform.localPosition = {-0.8f, 0, 2};
        SceneObject& r = world.CreateObject("R", &o);
        r.transform.localPosition = {0.8f, 0, 2};
        auto& w = o.AddComponent<game::PathKarKontroller>();
        w.LPoint = &l;
        w.RPoint = &r;
        return w;
    }

    // A waypoint car facing +Z. `kinematic` gives it a body and hull so that it meets triggers
    // while the test places it; without one it only thinks and casts its ray.
    game::TraffikKarKontroller& WaypointCar(Vec3 at, game::PathKarKontroller& target,
                                            bool kinematic) {
        SceneObject& car = world.CreateObject("Car");
        car.transform.localPosition = at;
        car.SetTag("TrafficCar");
        car.SetLayer(game::TraffikKarKontroller::kTrafficLayer);
        if (kinematic) {
            car.AddComponent<engine::BoxCollider>().size = {1.8f, 1.4f, 4.2f};
            car.AddComponent<engine::RigidBody>().isKinematic = true;
        }
        auto& k = car.AddComponent<game::TraffikKarKontroller>();
        // The order matters: the front wheels must come first, because they are fetched as
        // children 0 and 1 below and tests take the first two entries of allWheels as the front
        // ones.
        for (auto [name, x, z] : {std::tuple{"FL", -0.8f, 1.3f},
                                  {"FR", 0.8f, 1.3f},
                                  {"RL", -0.8f, -1.3f},
                                  {"RR", 0.8f, -1.3f}}) {
            SceneObject& w = world.CreateObject(name, &car);
            w.transform.localPosition = {x, 0.6f, z};
            auto& wc = w.AddComponent<engine::WheelCollider>();
            k.allWheels.emplace_back(&wc);
            // Only the front wheels, those with positive z, drive the car.
            if (z > 0) k.motricWheels.emplace_back(&wc);
        }
        k.frontLeft = car.Child(0);
        k.frontRight = car.Child(1);
        SceneObject& ray = world.CreateObject("Ray", &car);
        // The hull reaches 2.1 ahead of the centre (half of 4.2), so a ray from 2.5 starts clear
        // of the car's own collider. Tests add this 2.5 when they place an obstacle.
        ray.transform.localPosition = {0, 0.6f, 2.5f};
        k.RayCasterPosFront = &ray;
        k.pathToGo = &target;
        k.enginePower = 400;
        return k;
    }

    game::TrafficPositionController& Position(int id, Vec3 at, SceneObject* parent) {
        SceneObject& o =
            Box("P" + std::to_string(id), at, {2, 2, 2}, engine::kIgnoreRaycastLayer, true, parent);
        o.SetTag("trafficPosition");
        auto& p = o.AddComponent<game::TrafficPositionController>();
        // Cars go from one position to the next by number, so ids in a chain must follow on
        // without a gap.
        p.id = id;
        return p;
    }

    // A slot car facing +Z with its three ray origins on its nose.
    game::TrafficCarController& SlotCar(Vec3 at, SceneObject* parent) {
        SceneObject& car = world.CreateObject("SlotCar", parent);
        car.transform.localPosition = at;
        car.SetTag("trafficCar");
        car.SetLayer(game::TrafficCarController::kTrafficLayer);
        car.AddComponent<engine::BoxCollider>().size = {1.6f, 1.2f, 3.6f};
        car.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& c = car.AddComponent<game::TrafficCarController>();
        // Pointers to the three separately named fields let one loop fill them.
        engine::Ref<SceneObject>* origins[] = {&c.raycastPosition1, &c.raycastPosition2,
                                               &c.raycastPosition3};
        // Centre, left, right. At z 1.85 the origins lie just beyond the hull's front face at 1.8.
        const float xs[] = {0, -0.7f, 0.7f};
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = world.CreateObject("Ray" + std::to_string(i + 1), &car);
            o.transform.localPosition = {xs[i], 0.6f, 1.85f};
            *origins[i] = &o;
        }
        SceneObject& lamp = world.CreateObject("Brake", &car);
        // The lamp starts dark, so a test that finds it lit knows that the car lit it.
        lamp.SetActive(false);
        c.brakeLights.emplace_back(&lamp);
        return c;
    }
};

}  // namespace traffictest
