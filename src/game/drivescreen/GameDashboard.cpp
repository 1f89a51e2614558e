#include "game/drivescreen/GameDashboard.h"

#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

void GameDashboard::EnableSport() {
    auto* m = vehiclekit::VehicleSceneManager::Find(GetWorld());
    vehiclekit::VehicleController* car = m ? m->activePlayerVehicle.Get() : nullptr;
    // Without a player vehicle there is nothing to tune; the flag keeps matching the car.
    if (!car) return;
    if (!isSport) {
        car->engineTorque *= 1.5f;
        car->gearShiftingThreshold *= 2;
        isSport = true;
    } else {
        car->engineTorque /= 1.5f;
        car->gearShiftingThreshold *= 0.5f;
        isSport = false;
    }
}

DS_REGISTER_COMPONENT(GameDashboard);

}  // namespace game
