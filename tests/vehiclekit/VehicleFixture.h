#pragma once
// A world with flat ground and a catalogue vehicle on it, stepped at the physics rate. The
// vehicles come from the scene data the game ships, data/scenes/vehicles.json, without the game's
// own components: these tests link the package alone.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Description.h"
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

// Drops, on every object of a scene, the components no linked layer registers.
inline void KeepKnownComponents(engine::Json& object) {
    if (auto c = object.find("components"); c != object.end() && c->is_array()) {
        engine::Json kept = engine::Json::array();
        for (engine::Json& comp : *c)
            if (engine::ComponentRegistry::Find(comp.value("type", ""))) kept.push_back(comp);
        *c = std::move(kept);
    }
    for (const char* list : {"children", "templates", "objects"})
        if (auto l = object.find(list); l != object.end() && l->is_array())
            for (engine::Json& child : *l) KeepKnownComponents(child);
}

// A game data file as this layer sees it: without the game's components, and without the
// catalogue among its includes (LoadCatalogue brings that in).
inline engine::Json PackageScene(const std::filesystem::path& file) {
    std::ifstream in(file);
    engine::Json scene = engine::Json::parse(in);
    KeepKnownComponents(scene);
    if (auto inc = scene.find("include"); inc != scene.end() && inc->is_array()) {
        engine::Json kept = engine::Json::array();
        for (const engine::Json& name : *inc)
            if (name != "scenes/vehicles.json") kept.push_back(name);
        *inc = std::move(kept);
    }
    return scene;
}

// The catalogue templates, loaded once into `world`; throws when the file is missing.
inline void LoadCatalogue(engine::World& world) {
    engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
    if (loader.Template("Sedan")) return;
    // The game's own catalogue, whatever data folder the test set for everything else.
    if (loader.DataFolder().empty()) loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    const std::filesystem::path file =
        std::filesystem::path(DS_SOURCE_DIR) / "data/scenes/vehicles.json";
    engine::SceneBuild b = loader.LoadAdditiveText(PackageScene(file).dump(), file.string(), file);
    if (!b.Ok()) throw std::runtime_error(b.error);
}

// A scene file of the game data, below the game data folder, with the catalogue beside it.
inline engine::SceneBuild LoadPackageScene(engine::World& world, const std::string& relative) {
    LoadCatalogue(world);
    engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
    const std::filesystem::path file = loader.DataFolder() / relative;
    return loader.LoadAdditiveText(PackageScene(file).dump(), relative, file);
}

// A catalogue template; throws when the catalogue or the name is missing.
inline engine::SceneObject& CatalogueTemplate(engine::World& world, const std::string& name) {
    LoadCatalogue(world);
    engine::SceneObject* t = world.Service<engine::SceneManager>().Loader().Template(name);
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
