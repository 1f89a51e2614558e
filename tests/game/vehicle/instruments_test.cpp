// The in-car cluster, the controls screen (gears, accelerator, minimap zoom, screens, pause),
// the gauge sets and the dashboard's sport mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DriveScreenScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/missions/CasyCanvasController.h"
#include "game/vehicle/CarUIController.h"
#include "game/vehicle/GameDashboard.h"
#include "game/vehicle/SpriteImageChanger.h"
#include "game/vehicle/buttonCasiCanvasController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSettings.h"

using namespace game;
using drivetest::FixtureWorld;
using vehiclekit::SpeedUnit;

namespace {

float NeedleZ(FixtureWorld& f, const char* path) {
    return f.Obj(path).transform.EulerAngles().z;
}
// Needle angles come back in [0, 360); compare them as turns.
::testing::AssertionResult SameAngle(float got, float want) {
    if (std::abs(engine::WrapAngle(got - want)) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not " << want << " degrees";
}

}  // namespace

TEST(CarUIControllerTest, NeedlesAndLabelFollowTheVehicle) {
    struct Case {
        const char* name;
        SpeedUnit unit;
        float speed, rpm, scale;
        float wantKmh, wantRpm;
        const char* wantLabel;
    };
    const std::vector<Case> cases = {
        {"idle", SpeedUnit::KMH, 0, 800, 1, 0, -16, "0"},
        // m = 3 - (7.5 - 3) / 2 = 0.75, held at the floor of 1.
        {"200 km/h with a compressed scale", SpeedUnit::KMH, 200, 6000, 3, -200, -120, "200"},
        // Below the threshold the full scale applies.
        {"60 km/h with a compressed scale", SpeedUnit::KMH, 60, 3000, 3, -180, -60, "60"},
        // The scale above the threshold before its floor: 2 - (2 * 100 / 80 - 2) / 2 = 1.75.
        {"100 km/h tapering", SpeedUnit::KMH, 100, 3000, 2, -175, -60, "100"},
        // mph: no taper; the label stays in km/h.
        {"mph", SpeedUnit::MPH, 150, 4000, 2, -186, -80, "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld f("drive_screen.json");
        vehiclekit::VehicleSettings::Of(f.world).speedUnit = c.unit;
        f.world.RunFrames(1);
        auto& car = f.At<vehiclekit::VehicleController>("Car");
        auto& ui = f.At<CarUIController>("Car");
        EXPECT_FALSE(car.useDamage);  // switched off at the first frame
        ui.speedIndexMultiplication = c.scale;
        car.speed = c.speed;
        car.engineRPM = c.rpm;
        car.fuelTank = 30;
        car.fuelTankCapacity = 60;
        car.engineHeat = 55;
        ui.Refresh();
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Kmh"), c.wantKmh));
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Rpm"), c.wantRpm));
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Fuel"), -135));
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Water"), -135));
        EXPECT_EQ(f.At<engine::TextLabel>("Car/Cluster/Speed").text, c.wantLabel);
    }
}

TEST(CarUIControllerTest, NeedlesKeepTheirOwnTiltAndTheTurboNeedsATurbo) {
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& car = f.At<vehiclekit::VehicleController>("Car");
    auto& ui = f.At<CarUIController>("Car");
    car.engineRPM = 1000;
    car.turboBoost = 15;
    car.useTurbo = false;
    ui.Refresh();
    const engine::Vec3 rpm = f.Obj("Car/Cluster/Rpm").transform.EulerAngles();
    EXPECT_NEAR(rpm.x, 10, 1e-2);
    EXPECT_NEAR(rpm.y, 20, 1e-2);
    EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Turbo"), 0));
    car.useTurbo = true;
    ui.Refresh();
    // Positive, unlike the others: 15 / 30 of 270 degrees.
    EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Turbo"), 135));
    // An empty tank capacity leaves the fuel needle where it was instead of a NaN angle.
    car.fuelTank = 10;
    car.fuelTankCapacity = 0;
    const float before = NeedleZ(f, "Car/Cluster/Fuel");
    ui.Refresh();
    EXPECT_EQ(NeedleZ(f, "Car/Cluster/Fuel"), before);
}

TEST(CarUIControllerTest, FuelNeedleStaysOnItsDial) {
    struct Case {
        float fuel, capacity, want;
    };
    const Case cases[] = {
        {40, 40, -270},  {10, 40, -67.5f}, {0, 40, 0},
        {100, 40, -270},  // more than the tank holds reads full, not a turn and a half
        {-5, 40, 0},
    };
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& car = f.At<vehiclekit::VehicleController>("Car");
    auto& ui = f.At<CarUIController>("Car");
    for (const Case& c : cases) {
        car.fuelTank = c.fuel;
        car.fuelTankCapacity = c.capacity;
        ui.Refresh();
        EXPECT_NEAR(ui.FuelNeedleRotation(), -c.want, 1e-3) << c.fuel << " of " << c.capacity;
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Fuel"), c.want)) << c.fuel;
    }
}

TEST(ControlsScreenTest, MinimapZoomStartsAtTwoAndCyclesBack) {
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& screen = f.At<buttonCasiCanvasController>("Controls");
    auto& cam = f.At<engine::Camera>("MinimapCam");
    EXPECT_EQ(cam.orthographicSize, 68);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        screen.ChangeMinimapZoom();
        seen.push_back(cam.orthographicSize);
    }
    EXPECT_EQ(seen, (std::vector<float>{100, 140, 180, 40, 68}));
    // A zoom outside the cycle is kept as it is.
    screen.SetZoom(static_cast<MinimapZoomEnum>(55));
    screen.ChangeMinimapZoom();
    EXPECT_EQ(cam.orthographicSize, 55);
}

TEST(ControlsScreenTest, GearAndAcceleratorControlsFollowTheSettings) {
    struct Case {
        bool automatic, asButton;
        bool wantAuto, wantGears, wantButton, wantSlider;
    };
    for (const Case& c : std::vector<Case>{{true, true, true, false, true, false},
                                           {false, false, false, true, false, true}}) {
        SCOPED_TRACE(c.automatic);
        FixtureWorld f("drive_screen.json");
        auto& settings = vehiclekit::VehicleSettings::Of(f.world);
        settings.automaticGear = c.automatic;
        settings.acceleratorAsButton = c.asButton;
        f.world.RunFrames(1);
        EXPECT_EQ(f.Shown("Controls/Auto"), c.wantAuto);
        for (const char* g :
             {"Controls/GearUp", "Controls/GearDown", "Controls/GearUp2", "Controls/GearDown2"})
            EXPECT_EQ(f.Shown(g), c.wantGears) << g;
        EXPECT_EQ(f.Shown("Controls/GasButton"), c.wantButton);
        EXPECT_EQ(f.Shown("Controls/GasSlider"), c.wantSlider);
    }
}

TEST(ControlsScreenTest, SwitchingPausingAndFinishParking) {
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& screen = f.At<buttonCasiCanvasController>("Controls");
    auto& audio = f.world.Service<engine::AudioSystem>();
    screen.SetGamePause(true);
    EXPECT_EQ(audio.listenerVolume, 0);
    EXPECT_EQ(f.world.GetTime().timeScale, 1);  // muted, not paused
    screen.SetGamePause(false);
    EXPECT_EQ(audio.listenerVolume, 1);
    screen.FinishParking();
    EXPECT_FALSE(f.Shown("Controls/FinishPark"));
    screen.SwitchCanvas();
    EXPECT_FALSE(f.Shown("Controls"));
    EXPECT_TRUE(f.Shown("Wheel"));
}

TEST(GaugeSetsTest, SwitchGaugesCyclesAndShowsTheCurrentSetAgain) {
    engine::World world;
    auto& panelObject = world.CreateObject("Panel");
    auto& panel = panelObject.AddComponent<CasyCanvasController>();
    const char* names[] = {"Eco", "Stats", "Sport"};
    std::vector<engine::SceneObject*> sets;
    for (const char* n : names) sets.push_back(&world.CreateObject(n));
    panel.ecoGauges = {sets[0]};
    panel.statsGauges = {sets[1]};
    panel.sportGauges = {sets[2]};
    auto shown = [&] {
        std::vector<bool> s;
        for (auto* o : sets) s.push_back(o->ActiveSelf());
        return s;
    };
    struct Step {
        bool increment;
        int wantGauge;
        std::vector<bool> wantShown;
    };
    const std::vector<Step> steps = {
        {false, 1, {true, false, false}}, {true, 2, {false, true, false}},
        {true, 3, {false, false, true}},  {false, 3, {false, false, true}},
        {true, 1, {true, false, false}},
    };
    for (const Step& s : steps) {
        panel.SwitchGauges(s.increment);
        EXPECT_EQ(panel.currentGauge, s.wantGauge);
        EXPECT_EQ(shown(), s.wantShown);
    }
    // A value outside the sets changes nothing.
    panel.currentGauge = 7;
    panel.SwitchGauges(false);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST(SportModeTest, TogglingTwiceRestoresTheVehicleAndTheIconFollows) {
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& car = f.At<vehiclekit::VehicleController>("Car");
    auto& dashObject = f.world.CreateObject("Dash");
    auto& dash = dashObject.AddComponent<GameDashboard>();
    auto& iconObject = f.world.CreateObject("Icon");
    auto& image = iconObject.AddComponent<engine::Image>();
    auto& icon = iconObject.AddComponent<SpriteImageChanger>();
    icon.sportImg = "sport";
    icon.cruiseImg = "cruise";
    icon.dashboard = &dashObject;
    car.engineTorque = 300;
    car.gearShiftingThreshold = 0.3f;

    dash.EnableSport();
    icon.ChangeImg();
    EXPECT_TRUE(dash.GetDrivingMode());
    EXPECT_FLOAT_EQ(car.engineTorque, 450);
    EXPECT_FLOAT_EQ(car.gearShiftingThreshold, 0.6f);
    EXPECT_EQ(image.sprite, "sport");

    dash.EnableSport();
    icon.ChangeImg();
    EXPECT_FALSE(dash.GetDrivingMode());
    EXPECT_FLOAT_EQ(car.engineTorque, 300);
    EXPECT_FLOAT_EQ(car.gearShiftingThreshold, 0.3f);
    EXPECT_EQ(image.sprite, "cruise");
}
