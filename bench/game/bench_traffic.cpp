// A frame of the traffic demo: the player's vehicle, the waypoint cars on their wheels and the
// slot cars, physics and logic together. Arg 1 is the demo as shipped; arg 2 adds a second copy
// of its town beside the first, doubling every count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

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

}  // namespace
