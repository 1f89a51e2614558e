/*
 * Keeps track of the vehicle the player drives in a world. Find and Of reach the manager through a
 * shared cached reference, and SpawnPlayerVehicle copies a template and passes the copy to
 * RegisterPlayerVehicle, which sets control, engine and camera. The vehicle reference can be
 * empty, so it is checked before use.
 */
#include "vehiclekit/VehicleSceneManager.h"

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "vehiclekit/DrivingCamera.h"
#include "vehiclekit/VehicleController.h"

namespace vehiclekit {

using namespace engine;

Ref<VehicleSceneManager> VehicleSceneManager::instance;

void VehicleSceneManager::Created() {
    if (!instance) instance = this;
}

VehicleSceneManager* VehicleSceneManager::Find(World& world) {
    // The cached manager may belong to another world; then this world is searched and the cache
    // moves to what is found. Returns null, creating nothing, when there is none.
    if (VehicleSceneManager* m = instance.Get(); m && &m->GetWorld() == &world) return m;
    VehicleSceneManager* found = world.FindComponent<VehicleSceneManager>();
    if (found) instance = found;
    return found;
}

VehicleSceneManager& VehicleSceneManager::Of(World& world) {
    if (VehicleSceneManager* m = Find(world)) return *m;
    auto& made = world.CreateObject("VehicleSceneManager").AddComponent<VehicleSceneManager>();
    instance = &made;
    return made;
}

VehicleController& VehicleSceneManager::SpawnPlayerVehicle(const VehicleController& vehicleTemplate,
                                                           Vec3 position, Quat rotation) {
    World& world = GetWorld();
    const SceneObject& original = vehicleTemplate.Object();
    // Locate the controller in the copy by its place among the template's controllers.
    size_t index = 0;
    // An object can carry several controllers. If the template is the second, index is 1 and the
    // copy's second controller is taken, which relies on the copy keeping their order.
    auto originals = original.GetComponents<VehicleController>();
    for (size_t i = 0; i < originals.size(); ++i)
        if (originals[i] == &vehicleTemplate) index = i;
    SceneObject& copy = world.Copy(original, position, rotation);
    if (!copy.ActiveSelf()) copy.SetActive(true);
    auto controllers = copy.GetComponents<VehicleController>();
    // at() throws if the copy has fewer controllers, instead of reading past the end.
    VehicleController& vehicle = *controllers.at(index);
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
    // Searched for only while no camera is known. The snap comes after activePlayerVehicle is set.
    if (!activePlayerCamera) activePlayerCamera = GetWorld().FindComponent<DrivingCamera>();
    if (DrivingCamera* cam = activePlayerCamera.Get()) cam->SnapToTarget();
}

void VehicleSceneManager::DeRegisterPlayerVehicle() {
    // Control goes first, while the reference still leads to the vehicle; the engine is left as it
    // is.
    if (VehicleController* v = activePlayerVehicle.Get()) v->canControl = false;
    activePlayerVehicle.Reset();
}

void VehicleSceneManager::SetPlayerControl(bool controllable) {
    if (VehicleController* v = activePlayerVehicle.Get()) v->canControl = controllable;
}

DS_REGISTER_COMPONENT(VehicleSceneManager);

}  // namespace vehiclekit
