// The driving screen of one player vehicle: the in-car cluster, the on-screen controls with the
// blink, the exhaust flames, the zone effects, the full-screen effects, the minimap follower,
// the pointers and a camera-facing sign. Once as the components' own steps, once as a whole
// frame of a small world holding them (with the engine's frame, the vehicle and its physics).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/drivescreen/GameMobileControls.h"
#include "game/vehicle/CarAttachmentsController.h"
#include "game/vehicle/CarInteractionController.h"
#include "game/vehicle/CarUIController.h"
#include "game/vehicle/ExhaustController.h"
#include "game/vehicle/GraphicEffectsController.h"
#include "game/vehicle/SmoothCameraFollower.h"
#include "vehiclekit/control/VehicleController.h"

using namespace engine;

namespace {

std::unique_ptr<World> DriveScreen() {
    std::ifstream f(std::string(DS_SOURCE_DIR) + "/tests/game/vehicle/fixtures/drive_screen.json");
    std::stringstream s;
    s << f.rdbuf();
    auto world = std::make_unique<World>();
    world->GetLog().SetEcho(false);
    SceneBuild b = world->Service<SceneManager>().Loader().LoadAdditiveText(s.str(), "drive");
    if (!b.Ok()) return nullptr;
    world->RunFrames(1);
    SceneObject& car = *world->Find("Car");
    car.GetComponent<game::CarAttachmentsController>()->StartPointing(world->Find("Goal"));
    world->Find("MinimapCam")->GetComponent<game::SmoothCameraFollower>()->Target = &car;
    auto* v = car.GetComponent<vehiclekit::VehicleController>();
    v->speed = 120;
    v->engineRPM = 5200;
    v->useTurbo = true;
    v->NoSConsumption = 0;
    return world;
}

void DriveScreenSteps(benchmark::State& state) {
    auto world = DriveScreen();
    if (!world) {
        state.SkipWithError("fixture did not load");
        return;
    }
    SceneObject& car = *world->Find("Car");
    auto& ui = *car.GetComponent<game::CarUIController>();
    auto& exhaust = *car.GetComponent<game::ExhaustController>();
    auto& zones = *car.GetComponent<game::CarInteractionController>();
    auto& fx = *world->Find("GraphicController")->GetComponent<game::GraphicEffectsController>();
    auto& map = *world->Find("MinimapCam")->GetComponent<game::SmoothCameraFollower>();
    exhaust.boostInput = 1;
    fx.isNitrous = true;
    for (auto _ : state) {
        ui.Refresh();
        exhaust.Step();
        zones.Step();
        fx.Step(1.0f / 60);
        map.Follow(1.0f / 60);
    }
}
BENCHMARK(DriveScreenSteps);

void DriveScreenFrame(benchmark::State& state) {
    auto world = DriveScreen();
    if (!world) {
        state.SkipWithError("fixture did not load");
        return;
    }
    auto& controls = *world->Find("Controls")->GetComponent<game::GameMobileControls>();
    controls.PressNitrous2(true);
    for (auto _ : state) world->RunFrames(1);
}
BENCHMARK(DriveScreenFrame);

}  // namespace
