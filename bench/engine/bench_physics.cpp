// Physics step cost by number of vehicles driving, and the cost of ray casts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"

using namespace engine;
using namespace vehiclekit;

namespace {

// Drops every component but the vehicle package's physics from a vehicle's tree, so the step's
// cost compares with vehicles that carry none of the game's equipment.
void KeepPhysicsOnly(World& world, SceneObject& o) {
    static const std::set<std::string> keep = {"RigidBody", "BoxCollider", "VehicleController",
                                               "WheelCollider", "VehicleWheel"};
    for (auto& c : o.Components())
        if (c->IsAlive() && !keep.count(c->Type().name)) world.Destroy(*c);
    for (SceneObject* child : o.Children()) KeepPhysicsOnly(world, *child);
}

// Vehicles on a grid 12 m apart, all driving at part throttle, some turning; `bare`: with the
// physics parts alone.
std::unique_ptr<World> DrivingWorld(int vehicles, bool bare = false) {
    auto world = std::make_unique<World>();
    PhysicsWorld::Of(*world);
    SceneObject& ground = world->CreateObject("Ground");
    ground.transform.localPosition = {0, -0.5f, 0};
    ground.AddComponent<BoxCollider>().size = {4000, 1, 4000};
    // The catalogue's saloon, as the game ships it.
    SceneLoader& loader = world->Service<SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    if (!loader.LoadAdditive(loader.DataFolder() / "scenes/vehicles.json").Ok()) std::abort();
    const SceneObject& sedan = *loader.Template("Sedan");
    const int side = int(std::ceil(std::sqrt(double(vehicles))));
    for (int i = 0; i < vehicles; ++i) {
        Vec3 at{float(i % side) * 12.0f, 0, float(i / side) * 12.0f};
        SceneObject& copy = world->Copy(sedan, at, Quat(1, 0, 0, 0));
        if (bare) KeepPhysicsOnly(*world, copy);
        copy.SetActive(true);
        VehicleController& v = *copy.GetComponent<VehicleController>();
        DriverInput in;
        in.throttle = 0.5f;
        in.steer = (i % 3 - 1) * 0.2f;
        v.SetInput(in);
    }
    world->RunFrames(50, 0.02);  // settled and rolling
    return world;
}

void BM_PhysicsStep(benchmark::State& state) {
    auto world = DrivingWorld(int(state.range(0)));
    for (auto _ : state) world->Frame(0.02);  // one physics step, with the vehicles' own steps
    state.counters["vehicles"] = double(state.range(0));
    state.SetLabel("frame of one 0.02 s physics step");
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same with the vehicles' physics alone: the engine's and the package's own cost.
void BM_PhysicsStepBare(benchmark::State& state) {
    auto world = DrivingWorld(int(state.range(0)), true);
    for (auto _ : state) world->Frame(0.02);
    state.counters["vehicles"] = double(state.range(0));
}
BENCHMARK(BM_PhysicsStepBare)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_Raycast1000(benchmark::State& state) {
    auto world = DrivingWorld(int(state.range(0)));
    PhysicsWorld& physics = PhysicsWorld::Of(*world);
    for (int i = 0; i < 50; ++i) {
        SceneObject& wall = world->CreateObject("Wall");
        wall.transform.localPosition = {float(i) * 6.0f - 100, 1, 200};
        wall.AddComponent<BoxCollider>().size = {4, 2, 1};
    }
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const float a = float(i) * 0.0063f;
            RaycastHit hit;
            // Forward rays like the traffic cars cast, and ground probes.
            if (i % 2)
                hits +=
                    physics.Raycast({float(i % 170), 1, 0}, {std::sin(a), 0, std::cos(a)}, hit, 15);
            else
                hits += physics.Raycast({float(i % 170), 5, float(i % 97)}, {0, -1, 0}, hit, 10);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["vehicles"] = double(state.range(0));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// The first step of a scene whose boxes all stand in one place: the worst a scene within the
// loader's limits can ask of the broadphase. range(0) boxes, the first range(1) of them on
// rigid bodies of their own.
void BM_FirstStepOfAPile(benchmark::State& state) {
    const auto boxes = static_cast<int>(state.range(0));
    const auto bodies = static_cast<int>(state.range(1));
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < boxes; ++i)
        scene += std::string(i ? "," : "") +
                 R"({"name": "B", "components": [{"type": "BoxCollider"})" +
                 (i < bodies ? R"(, {"type": "RigidBody"})" : "") + "]}";
    scene += "]}";
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        PhysicsWorld::Of(*world);
        SceneBuild b = world->Service<SceneManager>().Loader().LoadAdditiveText(scene, "pile.json");
        if (!b.Ok()) state.SkipWithError(b.error.c_str());
        state.ResumeTiming();
        world->Frame(0.02);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["boxes"] = boxes;
    state.counters["bodies"] = bodies;
}
// At the loader's limits: colliders alone, bodies alone, and the pairs between them.
BENCHMARK(BM_FirstStepOfAPile)
    ->Args({2000, 0})
    ->Args({387, 387})
    ->Args({1500, 100})
    ->Args({2000, 75})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
