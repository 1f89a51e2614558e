// The controls screen (gears, accelerator, minimap zoom, screens, pause) and the dashboard's
// sport mode.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/drivescreen/GameDashboard.h"
#include "game/drivescreen/SpriteImageChanger.h"
#include "game/drivescreen/buttonCasiCanvasController.h"
#include "game/vehicle/DriveScreenScene.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSettings.h"

using namespace game;
using drivetest::FixtureWorld;

// Checks the drive screen's on-screen controls by calling their methods directly and reading the
// scene back: camera size, shown objects, listener volume, vehicle values and sprites. Every test,
// and every row of the settings table, builds its own world from the same scene, so nothing
// carries over. One frame is run first to let the scene start, and whatever must be known at the
// start is set before that frame.
TEST(ControlsScreenTest, MinimapZoomStartsAtTwoAndCyclesBack) {
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& screen = f.At<buttonCasiCanvasController>("Controls");
    auto& cam = f.At<engine::Camera>("MinimapCam");
    EXPECT_EQ(cam.orthographicSize, 68);
    std::vector<float> seen;
    // Five steps for five sizes: from 68 up to 180, round to 40, and the fifth lands on the
    // starting size again.
    for (int i = 0; i < 5; ++i) {
        screen.ChangeMinimapZoom();
        seen.push_back(cam.orthographicSize);
    }
    EXPECT_EQ(seen, (std::vector<float>{100, 140, 180, 40, 68}));
    // A zoom outside the cycle is kept as it is.
    screen.SetZoom(static_cast<MinimapZoomEnum>(55));
    // 55 is no member of the cycle, so there is no next step to take and the size stays at 55.
    screen.ChangeMinimapZoom();
    EXPECT_EQ(cam.orthographicSize, 55);
}

// Automatic gears show the Auto control and hide all four shift buttons, manual gears do the
// reverse. The accelerator setting likewise picks exactly one of button and slider.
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
        // Written before the first frame, so the controls are checked as they come up with these
        // settings, not as they react to a later change.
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
    // Checked before SwitchCanvas hides Controls, so the result cannot come from a hidden parent.
    screen.FinishParking();
    EXPECT_FALSE(f.Shown("Controls/FinishPark"));
    screen.SwitchCanvas();
    EXPECT_FALSE(f.Shown("Controls"));
    EXPECT_TRUE(f.Shown("Wheel"));
}

TEST(SportModeTest, TogglingTwiceRestoresTheVehicleAndTheIconFollows) {
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& car = f.At<vehiclekit::VehicleController>("Car");
    // The dashboard and the icon sit on objects of their own, apart from the car. No frame runs
    // after they are made, so everything checked below happens inside the calls themselves.
    auto& dashObject = f.world.CreateObject("Dash");
    auto& dash = dashObject.AddComponent<GameDashboard>();
    auto& iconObject = f.world.CreateObject("Icon");
    auto& image = iconObject.AddComponent<engine::Image>();
    auto& icon = iconObject.AddComponent<SpriteImageChanger>();
    icon.sportImg = "sport";
    icon.cruiseImg = "cruise";
    icon.dashboard = &dashObject;
    // Known starting values, set before the first toggle so that the second has something exact to
    // return to: 300 goes to 450 and back, 0.3 to 0.6 and back.
    car.engineTorque = 300;
    car.gearShiftingThreshold = 0.3f;

    dash.EnableSport();
    icon.ChangeImg();
    EXPECT_TRUE(dash.GetDrivingMode());
    EXPECT_FLOAT_EQ(car.engineTorque, 450);
    EXPECT_FLOAT_EQ(car.gearShiftingThreshold, 0.6f);
    EXPECT_EQ(image.sprite, "sport");

    // The same call switches sport mode off again. ChangeImg has to follow it, as it is the call
    // that brings the icon in line with the mode.
    dash.EnableSport();
    icon.ChangeImg();
    EXPECT_FALSE(dash.GetDrivingMode());
    EXPECT_FLOAT_EQ(car.engineTorque, 300);
    EXPECT_FLOAT_EQ(car.gearShiftingThreshold, 0.3f);
    EXPECT_EQ(image.sprite, "cruise");
}
