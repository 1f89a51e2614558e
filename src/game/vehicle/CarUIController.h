#pragma once
// The in-car instrument cluster of a vehicle: rev counter, speedometer, turbo, fuel and coolant
// needles and the digital speed read-out, moved every frame from the vehicle controller beside
// it. The cluster is what the driver's seat sees; the garage shows it too.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextLabel.h"

namespace vehiclekit {
class VehicleController;
class VehicleSettings;
}  // namespace vehiclekit

namespace game {

class CarUIController : public engine::Behaviour {
public:
    using Object = engine::Ref<engine::SceneObject>;
    Object RPMNeedle, KMHNeedle, fuelNeedle, waterNeedle, TurboNeedle;  // each optional
    engine::Ref<engine::TextLabel> KMHLabel;                            // optional

    float speedIndexMultiplication = 1;  // degrees per km/h at low speed
    float rpmIndexMultiplication = 1;
    float targetSpeedUntilSpeedMultiplicationAvailable = 80;  // km/h where the scale shrinks
    float valoareMinimaDeMultiplicare = 1;                    // smallest speedometer scale
    float vitezaDeScadereAceasuluiInFunctieDeSpeed = 2;       // how fast the scale shrinks
    float boostRotationAngles = 270;                          // turbo degrees at a boost of 30

    float RPMNeedleRotation() const { return rpmNeedleRotation_; }
    float KMHNeedleRotation() const { return kmhNeedleRotation_; }
    float FuelNeedleRotation() const { return fuelNeedleRotation_; }
    float HeatNeedleRotation() const { return heatNeedleRotation_; }

    // The per-frame step, for tests and the benchmark.
    void Refresh();

    static void Describe(engine::Description<CarUIController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override { Refresh(); }

private:
    const vehiclekit::VehicleSettings& Settings();

    float rpmNeedleRotation_ = 0;
    float kmhNeedleRotation_ = 0;
    float fuelNeedleRotation_ = 0;
    float heatNeedleRotation_ = 0;
    engine::Ref<vehiclekit::VehicleController> vehicle_;
    const vehiclekit::VehicleSettings* settings_ = nullptr;
};

}  // namespace game
