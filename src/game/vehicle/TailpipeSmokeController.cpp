/*
 * Writes four settings of the vehicle's smoke emitters each frame, blending idle and load values
 * by throttle. It needs both the vehicle controller and the detail record on the same object and
 * does nothing without them.
 */
#include "game/vehicle/TailpipeSmokeController.h"

#include <algorithm>

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/SceneObject.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"

namespace game {

namespace {

// Linear blend: idle 2 and load 10 at t 0.25 give 4.
float Mix(float idle, float load, float t) {
    return idle + (load - idle) * t;
}

}  // namespace

void TailpipeSmokeController::PerFrame() {
    auto* car = Object().GetComponent<vehiclekit::VehicleController>();
    auto* d = Object().GetComponent<CarDetailController>();
    if (!car || !d) return;
    const bool running = car->engineRunning;
    // Held to 0 to 1 so that Mix stays between the idle and the load value.
    const float load = std::clamp(car->input.throttle, 0.0f, 1.0f);
    for (const auto& e : d->evacuari) {
        if (!e) continue;
        // A stopped engine zeroes the rate alone; the other settings are still written.
        e->emissionRate = running ? Mix(d->staEmissionRate, d->debitEmissionRate, load) : 0.0f;
        e->startSize = Mix(d->staStartSize, d->debitStartSize, load) * kUnitScale;
        e->startLifetime = Mix(d->staStartLiftTime, d->debitStartLifeTime, load);
        e->startSpeed = Mix(d->staStartSpeed, d->debitStartSpeed, load) * kUnitScale;
    }
}

DS_REGISTER_COMPONENT(TailpipeSmokeController);

}  // namespace game
