/*
 * Counts the real time the title screen goes untouched and, once it reaches `idleSeconds`, hands
 * the chosen track, weather and garage car to a DemoDrive.
 */
#include "game/missions/TitleDemo.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/DemoDrive.h"

namespace game {

void TitleDemo::PerFrame() {
    engine::World& world = GetWorld();
    GameManager* gm = GameManager::instance.Get();
    const uint64_t activity = world.Service<engine::Input>().Activity();
    // Only the title screen itself waits: anywhere else in the menu the player is busy.
    if (!gm || gm->gameState != IntroState::Intro || gm->SceneChangePending() ||
        activity != activitySeen_ || !demoTrack) {
        // Any change in the activity count restarts the wait from zero, as does leaving the title
        // screen or a pending scene change.
        activitySeen_ = activity;
        idle_ = 0;
        return;
    }
    idle_ += world.GetTime().unscaledDeltaTime;
    if (idle_ >= idleSeconds) StartDemo();
}

void TitleDemo::StartDemo() {
    // Without this reset the next idle frame would still be over the limit and start another demo.
    idle_ = 0;
    GameManager& gm = *GameManager::instance;
    engine::World& world = GetWorld();
    vehiclekit::VehicleController* car = gm.gc ? gm.gc->selectedVehicle.Get() : nullptr;
    engine::SceneObject& holder = world.CreateObject("TitleDemo");
    // The holder has to outlive a scene load, since the DemoDrive sits on it.
    world.KeepAcrossLoads(holder);
    holder.AddComponent<DemoDrive>().Begin(gm, *demoTrack, weather, car);
}

DS_REGISTER_COMPONENT(TitleDemo);

}  // namespace game
