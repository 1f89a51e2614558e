#pragma once
// The on-screen instruments of the player's vehicle: rev counter, speedometer, turbo, nitrous,
// fuel and temperature needles, gear and speed read-outs, and the light, indicator and gear
// buttons. The numbers are worked out every frame into plain fields; needles are turned by
// setting their objects' z angle, and the texts go to the text labels of the label objects.
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace vehiclekit {

class VehicleController;

class Dashboard : public engine::Behaviour {
public:
    // UI objects; each is optional.
    engine::Ref<engine::SceneObject> RPMNeedle, KMHNeedle, turboNeedle, NoSNeedle, fuelNeedle,
        heatNeedle;
    engine::Ref<engine::SceneObject> gearLabel, speedLabel;

    // Needle sweeps, degrees from rest at the full value; needles turn clockwise (negative z).
    float rpmNeedleSweep = 270;
    float speedNeedleSweep = 270;
    float speedNeedleFullScale = 240;  // speed (in the settings' unit) at the full sweep
    float gaugeNeedleSweep = 270;      // turbo, nitrous, fuel and temperature
    float heatFullScale = 120;         // degrees Celsius at the full sweep

    // Worked out every frame.
    float rpmNeedleAngle = 0, speedNeedleAngle = 0, turboNeedleAngle = 0, NoSNeedleAngle = 0,
          fuelNeedleAngle = 0, heatNeedleAngle = 0;
    std::string gearText = "N";
    std::string speedText = "0";

    // Buttons.
    void ToggleLowBeam();
    void ToggleHighBeam();
    // 0 off, 1 right, 2 left, 3 all; pressing the lit one again switches it off.
    void SetIndicator(int state);
    void GearUp();
    void GearDown();
    void StartStopEngine();

    // Runs the per-frame step now (tests, and the first frame).
    void Refresh();

    static void Describe(engine::Description<Dashboard>& d) { DescribeDashboard(d); }
    // The fields and operations above, for a type of the game's own that adds more.
    template <class T>
    static void DescribeDashboard(engine::Description<T>& d);

protected:
    void PerFrame() override { Refresh(); }

private:
    VehicleController* Vehicle() const;
};

template <class T>
void Dashboard::DescribeDashboard(engine::Description<T>& d) {
    d.Field("RPMNeedle", &Dashboard::RPMNeedle)
        .Field("KMHNeedle", &Dashboard::KMHNeedle)
        .Field("turboNeedle", &Dashboard::turboNeedle)
        .Field("NoSNeedle", &Dashboard::NoSNeedle)
        .Field("fuelNeedle", &Dashboard::fuelNeedle)
        .Field("heatNeedle", &Dashboard::heatNeedle)
        .Field("gearLabel", &Dashboard::gearLabel)
        .Field("speedLabel", &Dashboard::speedLabel)
        .Field("rpmNeedleSweep", &Dashboard::rpmNeedleSweep)
        .Field("speedNeedleSweep", &Dashboard::speedNeedleSweep)
        .Field("speedNeedleFullScale", &Dashboard::speedNeedleFullScale)
        .Field("gaugeNeedleSweep", &Dashboard::gaugeNeedleSweep)
        .Field("heatFullScale", &Dashboard::heatFullScale)
        .Operation("ToggleLowBeam", &Dashboard::ToggleLowBeam)
        .Operation("ToggleHighBeam", &Dashboard::ToggleHighBeam)
        .Operation("SetIndicator", &Dashboard::SetIndicator)
        .Operation("GearUp", &Dashboard::GearUp)
        .Operation("GearDown", &Dashboard::GearDown)
        .Operation("StartStopEngine", &Dashboard::StartStopEngine);
}

}  // namespace vehiclekit
