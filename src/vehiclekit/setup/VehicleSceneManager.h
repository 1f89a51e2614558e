#pragma once
// Holds the player's vehicle and the camera that follows it, and places copies of vehicle
// templates as the player's vehicle.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class World;
}

namespace vehiclekit {

class DrivingCamera;
class VehicleController;

class VehicleSceneManager : public engine::Behaviour {
public:
    static engine::Ref<VehicleSceneManager> instance;

    engine::Ref<VehicleController> activePlayerVehicle;
    engine::Ref<DrivingCamera> activePlayerCamera;

    // The manager of `world`; made on an object of its own when the scene has none.
    static VehicleSceneManager& Of(engine::World& world);
    // nullptr when the world has none.
    static VehicleSceneManager* Find(engine::World& world);

    // Copies `vehicleTemplate` (active and simulated, whatever the template's state) at the pose
    // and makes the copy the player's vehicle, controllable, with its engine running.
    VehicleController& SpawnPlayerVehicle(const VehicleController& vehicleTemplate,
                                          engine::Vec3 position, engine::Quat rotation);
    // Makes `vehicle` the player's vehicle and points the camera at it.
    void RegisterPlayerVehicle(VehicleController& vehicle, bool controllable = true,
                               bool engineRunning = true);
    void DeRegisterPlayerVehicle();
    void SetPlayerControl(bool controllable);

    // A scene may name its player vehicle: it is handed to the player at the first frame.
    static void Describe(engine::Description<VehicleSceneManager>& d);

protected:
    void Created() override;
    void FirstFrame() override;
};

}  // namespace vehiclekit
