#pragma once
// A world with flat ground and a catalogue vehicle on it, stepped at the physics rate. The
// vehicles come from the scene data the game ships, data/scenes/vehicles.json.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleWheel.h"
#include "vehiclekit/setup/VehicleSettings.h"

namespace vehiclekit {

enum class DriveType { Front, Rear, All };

// Which catalogue vehicle, and what a test changes on it before it drives.
struct SedanParams {
    std::string name = "Sedan";
    std::optional<float> suspensionDistance;
    std::optional<DriveType> drive;
    bool wheelModels = true;  // without: the wheel models are cut loose
};

// The catalogue templates, loaded once into `world`; throws when the file or the name is missing.
inline engine::SceneObject& CatalogueTemplate(engine::World& world, const std::string& name) {
    engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
    if (!loader.Template(name)) {
        // The game's own catalogue, whatever data folder the test set for everything else.
        if (loader.DataFolder().empty()) loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        engine::SceneBuild b =
            loader.LoadAdditive(std::filesystem::path(DS_SOURCE_DIR) / "data/scenes/vehicles.json");
        if (!b.Ok()) throw std::runtime_error(b.error);
    }
    engine::SceneObject* t = loader.Template(name);
    if (!t) throw std::runtime_error("no vehicle template " + name);
    return *t;
}

// A copy of a catalogue vehicle at the pose, changed as `p` says before it becomes active.
inline VehicleController& PlaceVehicle(engine::World& world, const SedanParams& p = {},
                                       engine::Vec3 at = {0, 0, 0},
                                       engine::Quat rot = engine::Quat(1, 0, 0, 0)) {
    engine::SceneObject& copy = world.Copy(CatalogueTemplate(world, p.name), at, rot);
    VehicleController& car = *copy.GetComponent<VehicleController>();
    for (auto& w : car.allWheels) {
        if (p.suspensionDistance) w->wheelCollider->suspensionDistance = *p.suspensionDistance;
        if (p.drive) {
            const bool front = w->steer;
            w->power = *p.drive == DriveType::All || (*p.drive == DriveType::Front) == front;
        }
        if (!p.wheelModels) w->wheelModel.Reset();
    }
    copy.SetActive(true);
    return car;
}

// A flat static box whose top face is at `top`.
inline engine::SceneObject& PlaceGround(engine::World& world, engine::Vec3 size = {4000, 1, 4000},
                                        float top = 0) {
    engine::SceneObject& g = world.CreateObject("Ground");
    g.transform.localPosition = {0, top - size.y / 2, 0};
    g.AddComponent<engine::BoxCollider>().size = size;
    return g;
}

}  // namespace vehiclekit

// Plain, so a table-driven test can make one per case.
struct VehicleRig {
    engine::World world;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);
    vehiclekit::VehicleController* car = nullptr;

    VehicleRig() { vehiclekit::PlaceGround(world); }

    vehiclekit::VehicleController& Sedan(vehiclekit::SedanParams p = {},
                                         engine::Vec3 at = {0, 0, 0},
                                         engine::Quat rot = engine::Quat(1, 0, 0, 0)) {
        car = &vehiclekit::PlaceVehicle(world, p, at, rot);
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
