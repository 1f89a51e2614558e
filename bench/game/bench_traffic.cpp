// A frame of traffic with the player's vehicle, the waypoint cars on their wheels and the slot
// cars, physics and logic together: in the traffic demo, and in the level's free city with all
// its other logic. Arg 1 is the scene as shipped; arg 2 adds a second copy of its town beside
// the first, doubling every count, and so on. The free city's empty frame is the same towns with
// their traffic cars taken out: the difference is what the cars cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "LevelAlone.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/traffic/TrafficCarController.h"
#include "game/traffic/TraffikKarKontroller.h"

namespace {

using engine::SceneObject;
using engine::World;

std::unique_ptr<World> DemoWorld(int towns) {
    auto world = std::make_unique<World>();
    engine::PhysicsWorld::Of(*world);
    engine::SceneLoader& loader = world->Service<engine::SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    if (!loader.LoadAdditive(loader.DataFolder() / "scenes/traffic_demo.json").Ok()) std::abort();
    SceneObject* town = world->Find("Town");
    if (!town) std::abort();
    for (int i = 1; i < towns; ++i) {
        // References inside the copied town point at the copy, so it is a second, independent
        // town; the ground's edge walls keep each town's traffic apart.
        SceneObject& copy = world->Copy(*town, {0, 0, 400.0f * i}, engine::Quat(1, 0, 0, 0));
        copy.SetName("Town" + std::to_string(i + 1));
    }
    world->RunFrames(120);  // settled and moving
    return world;
}

void BM_TrafficFrame(benchmark::State& state) {
    auto world = DemoWorld(int(state.range(0)));
    for (auto _ : state) world->Frame(engine::Time::kHeadlessFrameTime);
    state.counters["waypointCars"] =
        double(world->FindComponents<game::TraffikKarKontroller>().size());
    state.counters["slotCars"] = double(world->FindComponents<game::TrafficCarController>().size());
    state.SetLabel("frame of 1/60 s");
}
BENCHMARK(BM_TrafficFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The level as a free-city drive starts it: the stand-in sedan at the free city's start and the
// town's traffic switched on.
std::unique_ptr<World> FreeCityWorld(int towns, bool cars = true) {
    std::string text = LevelAloneText("FreeRide", 0);
    auto world = std::make_unique<World>();
    world->GetLog().SetEcho(false);
    world->GetPlatform().SetDataFolder(std::filesystem::temp_directory_path() / "bench_traffic");
    engine::SceneLoader& loader = world->Service<engine::SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    if (!loader.LoadAdditiveText(text, "level_alone.json").Ok()) std::abort();
    world->RunFrames(2);  // the level controller has switched the traffic on
    if (!cars) {
        for (auto* c : world->FindComponents<game::TraffikKarKontroller>())
            world->Destroy(c->Object());
        for (auto* c : world->FindComponents<game::TrafficCarController>())
            world->Destroy(c->Object());
        world->RunFrames(1);
    }
    SceneObject* town = world->Find("Town");
    if (!town) std::abort();
    for (int i = 1; i < towns; ++i) {
        SceneObject& copy = world->Copy(*town, {400.0f * i, 0, 0}, engine::Quat(1, 0, 0, 0));
        copy.SetName("Town" + std::to_string(i + 1));
    }
    world->RunFrames(120);
    return world;
}

void BM_FreeCityFrame(benchmark::State& state) {
    auto world = FreeCityWorld(int(state.range(0)));
    for (auto _ : state) world->Frame(engine::Time::kHeadlessFrameTime);
    auto active = [&](auto components) {
        double n = 0;
        for (auto* c : components) n += c->Object().ActiveInHierarchy();
        return n;
    };
    state.counters["waypointCars"] = active(world->FindComponents<game::TraffikKarKontroller>());
    state.counters["slotCars"] = active(world->FindComponents<game::TrafficCarController>());
    state.SetLabel("frame of 1/60 s");
}
BENCHMARK(BM_FreeCityFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_FreeCityEmptyFrame(benchmark::State& state) {
    auto world = FreeCityWorld(int(state.range(0)), false);
    for (auto _ : state) world->Frame(engine::Time::kHeadlessFrameTime);
    state.counters["cars"] = double(world->FindComponents<game::TraffikKarKontroller>().size() +
                                    world->FindComponents<game::TrafficCarController>().size());
    state.SetLabel("frame of 1/60 s, no traffic cars");
}
BENCHMARK(BM_FreeCityEmptyFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
