#include "game/vehicle/CarUIController.h"

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSettings.h"

namespace game {

namespace {
// Keeps the needle's own x and y, sets z.
void Turn(const CarUIController::Object& needle, float z) {
    if (!needle) return;
    engine::Transform& t = needle->transform;
    const engine::Vec3 e = t.EulerAngles();
    t.SetEulerAngles({e.x, e.y, z});
}
}  // namespace

const vehiclekit::VehicleSettings& CarUIController::Settings() {
    // Looked up on first use and then kept as a pointer, so the settings object has to outlive
    // this component.
    if (!settings_) settings_ = &vehiclekit::VehicleSettings::Of(GetWorld());
    return *settings_;
}

void CarUIController::FirstFrame() {
    vehicle_ = GetComponent<vehiclekit::VehicleController>();
    // Having this component on a vehicle also switches off the controller's damage flag.
    if (vehicle_) vehicle_->useDamage = false;
}

void CarUIController::Refresh() {
    const vehiclekit::VehicleController* car = vehicle_.Get();
    if (!car) return;

    rpmNeedleRotation_ = car->engineRPM / 50 * rpmIndexMultiplication;
    Turn(RPMNeedle, -rpmNeedleRotation_);

    const float v = car->speed;
    // The read-out speaks the player's unit, as every other speed on screen does.
    if (KMHLabel) KMHLabel->SetText(engine::text::Rounded(Settings().FromKmh(v)));

    if (Settings().Unit() == vehiclekit::SpeedUnit::MPH) {
        kmhNeedleRotation_ = v * 0.62f * speedIndexMultiplication;
    } else {
        // Above the threshold the scale shrinks linearly with speed, down to its floor.
        float m = speedIndexMultiplication;
        const float limit = targetSpeedUntilSpeedMultiplicationAvailable;
        if (v > limit) {
            m = m - (m * v / limit - m) / vitezaDeScadereAceasuluiInFunctieDeSpeed;
            if (m <= valoareMinimaDeMultiplicare) m = valoareMinimaDeMultiplicare;
        }
        kmhNeedleRotation_ = v * m;
    }
    Turn(KMHNeedle, -kmhNeedleRotation_);

    if (car->useTurbo) Turn(TurboNeedle, car->turboBoost / 30 * boostRotationAngles);

    // An empty capacity has no share to show; the needle stays rather than turn to NaN. More
    // fuel than the tank holds reads full: the needle never leaves its dial.
    if (car->fuelTankCapacity > 0) {
        fuelNeedleRotation_ = engine::Clamp01(car->fuelTank / car->fuelTankCapacity) * 270;
        Turn(fuelNeedle, -fuelNeedleRotation_);
    }

    heatNeedleRotation_ = car->engineHeat / 110 * 270;
    Turn(waterNeedle, -heatNeedleRotation_);
}

void CarUIController::Describe(engine::Description<CarUIController>& d) {
    using T = CarUIController;
    d.Field("RPMNeedle", &T::RPMNeedle)
        .Field("KMHNeedle", &T::KMHNeedle)
        .Field("fuelNeedle", &T::fuelNeedle)
        .Field("waterNeedle", &T::waterNeedle)
        .Field("TurboNeedle", &T::TurboNeedle)
        .Field("KMHLabel", &T::KMHLabel)
        .Field("speedIndexMultiplication", &T::speedIndexMultiplication)
        .Field("rpmIndexMultiplication", &T::rpmIndexMultiplication)
        .Field("targetSpeedUntilSpeedMultiplicationAvailable",
               &T::targetSpeedUntilSpeedMultiplicationAvailable)
        .Field("valoareMinimaDeMultiplicare", &T::valoareMinimaDeMultiplicare)
        .Field("vitezaDeScadereAceasuluiInFunctieDeSpeed",
               &T::vitezaDeScadereAceasuluiInFunctieDeSpeed)
        .Field("boostRotationAngles", &T::boostRotationAngles);
}

DS_REGISTER_COMPONENT(CarUIController);

}  // namespace game
