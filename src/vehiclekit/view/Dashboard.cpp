/*
 * Shows the state of the player's vehicle on needles and labels, and passes button presses back to
 * it. The vehicle is looked up afresh for each press and each refresh, so a change of vehicle
 * needs no notice here, and without one nothing happens. Refresh first works out angles and texts
 * into the fields, then hands them to the UI objects that are set.
 */
#include "vehiclekit/view/Dashboard.h"

#include "engine/core/Text.h"
#include "engine/scene/World.h"
#include "engine/ui/TextLabel.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/setup/VehicleSettings.h"

namespace vehiclekit {

using namespace engine;

VehicleController* Dashboard::Vehicle() const {
    // Find rather than Of, so that asking for the vehicle never creates a manager.
    VehicleSceneManager* m = VehicleSceneManager::Find(GetWorld());
    return m ? m->activePlayerVehicle.Get() : nullptr;
}

void Dashboard::ToggleLowBeam() {
    if (VehicleController* v = Vehicle()) v->lowBeamHeadLightsOn = !v->lowBeamHeadLightsOn;
}

void Dashboard::ToggleHighBeam() {
    if (VehicleController* v = Vehicle()) v->highBeamHeadLightsOn = !v->highBeamHeadLightsOn;
}

void Dashboard::SetIndicator(int state) {
    VehicleController* v = Vehicle();
    // The range is checked before the cast, so a number outside the four states never reaches the
    // vehicle.
    if (!v || state < 0 || state > 3) return;
    const auto wanted = IndicatorState(state);
    v->indicatorsOn = v->indicatorsOn == wanted ? IndicatorState::Off : wanted;
}

void Dashboard::GearUp() {
    if (VehicleController* v = Vehicle()) v->GearShiftUp();
}

void Dashboard::GearDown() {
    if (VehicleController* v = Vehicle()) v->GearShiftDown();
}

void Dashboard::StartStopEngine() {
    VehicleController* v = Vehicle();
    if (!v) return;
    if (v->engineRunning)
        v->KillEngine();
    else
        v->StartEngine();
}

void Dashboard::Refresh() {
    VehicleController* v = Vehicle();
    if (!v) return;
    const VehicleSettings& settings = VehicleSettings::Of(GetWorld());
    // Converted before it is scaled, because the full scale is in the shown unit: 100 km/h in MPH
    // is 62.1, which on a scale of 240 turns the needle to about -69.9 degrees.
    const float shownSpeed = settings.FromKmh(v->speed);
    // A full value of zero or less gives 0 instead of a division by zero, and the clamp holds a
    // needle within its sweep.
    auto share = [](float value, float full) { return full > 0 ? Clamp01(value / full) : 0.0f; };
    rpmNeedleAngle = -share(v->engineRPM, v->maxEngineRPM) * rpmNeedleSweep;
    speedNeedleAngle = -share(shownSpeed, speedNeedleFullScale) * speedNeedleSweep;
    turboNeedleAngle = v->useTurbo ? -share(v->turboBoost, v->maxTurboBoost) * gaugeNeedleSweep : 0;
    NoSNeedleAngle = -share(v->NoS, 100) * gaugeNeedleSweep;
    fuelNeedleAngle = -share(v->fuelTank, v->fuelTankCapacity) * gaugeNeedleSweep;
    heatNeedleAngle = -share(v->engineHeat, heatFullScale) * gaugeNeedleSweep;
    // Reverse is tested first, so R shows even with the engine stopped. Gears count from 0 inside
    // the vehicle, so currentGear 0 reads "1".
    gearText = v->reverse ? "R" : (!v->engineRunning ? "N" : text::Int(v->currentGear + 1));
    speedText = text::Rounded(shownSpeed);

    auto turn = [](const Ref<SceneObject>& needle, float angle) {
        if (SceneObject* o = needle.Get()) {
            // x and y are read back and kept, so a needle tilted in the scene keeps its tilt.
            Vec3 e = o->transform.LocalEulerAngles();
            o->transform.SetLocalEulerAngles({e.x, e.y, angle});
        }
    };
    turn(RPMNeedle, rpmNeedleAngle);
    turn(KMHNeedle, speedNeedleAngle);
    // Without a turbo the field reads 0 but the needle object is left untouched.
    if (v->useTurbo) turn(turboNeedle, turboNeedleAngle);
    turn(NoSNeedle, NoSNeedleAngle);
    turn(fuelNeedle, fuelNeedleAngle);
    turn(heatNeedle, heatNeedleAngle);
    auto write = [](const Ref<SceneObject>& label, const std::string& value) {
        if (SceneObject* o = label.Get())
            if (TextLabel* t = o->GetComponent<TextLabel>()) t->SetText(value);
    };
    write(gearLabel, gearText);
    write(speedLabel, speedText);
}

DS_REGISTER_COMPONENT(Dashboard);

}  // namespace vehiclekit
