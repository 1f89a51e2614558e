/*
 * Keeps track of the player's vehicle and camera, with one manager on record for each world. A
 * manager claims its world's slot when created; Find reads that slot and falls back to a search,
 * and Of makes a manager when Find has none. Spawned vehicles and a vehicle named by the scene
 * both pass through RegisterPlayerVehicle, which sets control, engine and camera in one place.
 */
#include "vehiclekit/setup/VehicleSceneManager.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/view/DrivingCamera.h"

namespace vehiclekit {

using namespace engine;

Ref<VehicleSceneManager> VehicleSceneManager::instance;

namespace {
// The manager of one world. Every vehicle asks for it each physics step, so it is kept here
// instead of searched for.
struct ManagerSlot {
    explicit ManagerSlot(World&) {}
    Ref<VehicleSceneManager> manager;
};
}  // namespace

void VehicleSceneManager::Created() {
    ManagerSlot& slot = GetWorld().Service<ManagerSlot>();
    // The first manager keeps the slot; a second one in the same world leaves it alone.
    if (!slot.manager) slot.manager = this;
    // Shared by all worlds: a manager from another world takes it over, so code that may meet
    // several worlds should go through Find or Of.
    if (!instance || &instance->GetWorld() != &GetWorld()) instance = this;
}

void VehicleSceneManager::FirstFrame() {
    // The default arguments apply, so the scene's vehicle starts controllable with its engine
    // running.
    if (VehicleController* v = activePlayerVehicle.Get()) RegisterPlayerVehicle(*v);
}

void VehicleSceneManager::Describe(engine::Description<VehicleSceneManager>& d) {
    d.Field("activePlayerVehicle", &VehicleSceneManager::activePlayerVehicle)
        .Field("activePlayerCamera", &VehicleSceneManager::activePlayerCamera);
}

VehicleSceneManager* VehicleSceneManager::Find(World& world) {
    ManagerSlot* slot = world.FindService<ManagerSlot>();
    if (!slot) return nullptr;  // none was ever made in this world
    // Refills an empty slot and remembers the result, so the search is repeated only while nothing
    // is found.
    if (!slot->manager) slot->manager = world.FindComponent<VehicleSceneManager>();
    return slot->manager.Get();
}

VehicleSceneManager& VehicleSceneManager::Of(World& world) {
    if (VehicleSceneManager* m = Find(world)) return *m;
    return world.CreateObject("VehicleSceneManager").AddComponent<VehicleSceneManager>();
}

VehicleController& VehicleSceneManager::SpawnPlayerVehicle(const VehicleController& vehicleTemplate,
                                                           Vec3 position, Quat rotation) {
    World& world = GetWorld();
    const SceneObject& original = vehicleTemplate.Object();
    // Locate the controller in the copy by its place among the template's controllers.
    size_t index = 0;
    // A pointer into the template means nothing in the copy, but the position does: if the
    // template is the second of two controllers, index 1 picks the second one of the copy. This
    // relies on the copy keeping the component order.
    auto originals = original.GetComponents<VehicleController>();
    for (size_t i = 0; i < originals.size(); ++i)
        if (originals[i] == &vehicleTemplate) index = i;
    // Activation is held back until the copy is switched on and its body made non-kinematic, so it
    // does not come to life in the template's state.
    world.SuspendActivation();
    SceneObject& copy = world.Copy(original, position, rotation);
    if (!copy.ActiveSelf()) copy.SetActive(true);
    auto controllers = copy.GetComponents<VehicleController>();
    VehicleController& vehicle = *controllers.at(index);
    // A template may stand still for show (a garage keeps its vehicles kinematic); the copy
    // the player drives is simulated.
    if (RigidBody* body = copy.GetComponent<RigidBody>()) body->isKinematic = false;
    world.ResumeActivation();
    RegisterPlayerVehicle(vehicle, true, true);
    return vehicle;
}

void VehicleSceneManager::RegisterPlayerVehicle(VehicleController& vehicle, bool controllable,
                                                bool engineRunning) {
    activePlayerVehicle = &vehicle;
    vehicle.canControl = controllable;
    if (engineRunning)
        vehicle.StartEngine();
    else
        vehicle.KillEngine();
    // Searches only when no camera is known, so one named by the scene or registered by
    // DrivingCamera::Created is kept.
    if (!activePlayerCamera) activePlayerCamera = GetWorld().FindComponent<DrivingCamera>();
    // Must follow the assignment of activePlayerVehicle: a camera without a target of its own
    // reads the vehicle back from here.
    if (DrivingCamera* cam = activePlayerCamera.Get()) cam->SnapToTarget();
}

void VehicleSceneManager::DeRegisterPlayerVehicle() {
    // Control is withdrawn before the reference is cleared, as the vehicle cannot be reached
    // through it afterwards. The engine is left as it is.
    if (VehicleController* v = activePlayerVehicle.Get()) v->canControl = false;
    activePlayerVehicle.Reset();
}

void VehicleSceneManager::SetPlayerControl(bool controllable) {
    if (VehicleController* v = activePlayerVehicle.Get()) v->canControl = controllable;
}

DS_REGISTER_COMPONENT(VehicleSceneManager);

}  // namespace vehiclekit
