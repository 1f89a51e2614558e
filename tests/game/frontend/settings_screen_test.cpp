// The settings screen's effects on what the player sees: every speed on screen in the chosen
// unit, the on-screen touch controls shown as chosen, and the screen's own controls.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/drivescreen/TouchControlsController.h"
#include "game/frontend/SettingsPanelController.h"
#include "game/frontend/SpeedTextController.h"
#include "game/vehicle/CarUIController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/view/Dashboard.h"

using namespace game;

namespace {

// Copies the current values, changes one and sets them all back, so the other settings stay as
// they were.
void UseUnit(engine::World& world, engine::SpeedUnit unit) {
    auto& settings = world.Service<engine::PlayerSettings>();
    engine::PlayerSettingsValues v = settings.Values();
    v.speedUnit = unit;
    settings.Set(v);
}

engine::TextLabel& Label(engine::World& world, const char* name) {
    return world.CreateObject(name).AddComponent<engine::TextLabel>();
}

}  // namespace

TEST(SpeedUnitSetting, TheDashboardAndEverySpeedTextFollowTheChosenUnit) {
    engine::World world;
    engine::SceneObject& car = world.CreateObject("Car");
    car.SetActive(false);  // read, not driven
    auto& vehicle = car.AddComponent<vehiclekit::VehicleController>();
    // The dashboard below is not handed a car itself, so the registered player vehicle is the one
    // it has to read.
    vehiclekit::VehicleSceneManager::Of(world).RegisterPlayerVehicle(vehicle);
    // Speeds are held in km/h whatever unit is chosen and converted for display: 100 * 0.621 =
    // 62.1 shows as 62 mph, and the warning's 50 gives 31.07, shown as 31.
    vehicle.speed = 100;

    engine::SceneObject& readout = world.CreateObject("Readout");
    auto& dash = readout.AddComponent<vehiclekit::Dashboard>();
    engine::SceneObject& speed = world.CreateObject("Speed", &readout);
    speed.AddComponent<engine::TextLabel>();
    dash.speedLabel = &speed;

    engine::TextLabel& unit = Label(world, "Unit");
    unit.Object().AddComponent<SpeedTextController>().format = "{unit}";
    engine::TextLabel& warning = Label(world, "Warning");
    auto& warningText = warning.Object().AddComponent<SpeedTextController>();
    warningText.format = "Over {speed} {unit}! Slow down";
    warningText.speed = 50;

    // Miles come first and again last, so the unit is switched in both directions on the same
    // living objects.
    const struct {
        engine::SpeedUnit unit;
        const char *speed, *unit_, *warning;
    } cases[] = {
        {engine::SpeedUnit::Mph, "62", "mph", "Over 31 mph! Slow down"},
        {engine::SpeedUnit::Kmh, "100", "km/h", "Over 50 km/h! Slow down"},
        {engine::SpeedUnit::Mph, "62", "mph", "Over 31 mph! Slow down"},
    };
    // Switched while the texts are on screen: each follows in the next frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit_);
        UseUnit(world, c.unit);
        // The frame lets the speed texts pick up the new unit. The dashboard is refreshed by hand,
        // so its check does not hang on when it would refresh itself.
        world.RunFrames(1);
        dash.Refresh();
        EXPECT_EQ(speed.GetComponent<engine::TextLabel>()->text, c.speed);
        EXPECT_EQ(unit.text, c.unit_);
        EXPECT_EQ(warning.text, c.warning);
    }
}

TEST(TouchControlsSetting, OnOffOrFromTheFirstTouch) {
    const struct {
        engine::TouchControls choice;
        bool beforeTouch, afterTouch;
    } cases[] = {
        {engine::TouchControls::Automatic, false, true},
        {engine::TouchControls::On, true, true},
        {engine::TouchControls::Off, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        // A new world for each choice, since touchSeen would otherwise still be set from the case
        // before and spoil the check made before the touch.
        engine::World world;
        engine::PlayerSettingsValues v;
        v.touchControls = c.choice;
        world.Service<engine::PlayerSettings>().Set(v);
        engine::SceneObject& canvas = world.CreateObject("Canvas");
        engine::SceneObject& controls = world.CreateObject("TouchControls", &canvas);
        // The controller sits on the parent and not on the object it hides, so it keeps running
        // while the controls are hidden and can show them at the first touch.
        canvas.AddComponent<TouchControlsController>().touchControls = &controls;
        world.RunFrames(2);
        EXPECT_EQ(controls.ActiveSelf(), c.beforeTouch);
        // Set directly in place of a real touch. Automatic is the one choice that reacts to it; On
        // and Off must stay as they were.
        world.Service<engine::Input>().touchSeen = true;
        world.RunFrames(1);
        EXPECT_EQ(controls.ActiveSelf(), c.afterTouch);
    }
}

TEST(SettingsPanel, ItsControlsChangeThePlayersSettingsAndShowThem) {
    engine::World world;
    engine::SceneObject& root = world.CreateObject("Settings");
    auto& panel = root.AddComponent<SettingsPanelController>();
    panel.panel = &world.CreateObject("Panel", &root);
    // Hidden to begin with, so that finding it shown after Open proves something.
    panel.panel->SetActive(false);
    auto& slider = world.CreateObject("Music", &root).AddComponent<engine::Slider>();
    panel.musicSlider = &slider;
    panel.musicValue = &Label(world, "MusicValue");
    panel.resolutionValue = &Label(world, "Resolution");
    panel.unitValue = &Label(world, "Unit");
    panel.touchValue = &Label(world, "Touch");
    panel.displayValue = &Label(world, "Display");
    world.RunFrames(1);
    panel.Open();
    EXPECT_TRUE(panel.panel->ActiveSelf());
    auto& settings = world.Service<engine::PlayerSettings>();

    panel.SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(settings.Values().musicVolume, 0.3f);
    EXPECT_EQ(panel.musicValue->text, "30%");
    panel.ToggleSpeedUnit();
    EXPECT_EQ(settings.Values().speedUnit, engine::SpeedUnit::Mph);
    EXPECT_EQ(panel.unitValue->text, "mph");
    // Fresh settings start at Automatic, and the steps go Automatic, On, Off, Automatic, so the
    // third call closes the round.
    panel.NextTouchControls();
    EXPECT_EQ(panel.touchValue->text, "On");
    panel.NextTouchControls();
    panel.NextTouchControls();
    EXPECT_EQ(panel.touchValue->text, "Automatic") << "round the three choices";

    // Round the list both ways; a size of the player's own steps to its neighbour by area.
    panel.resolutions = {"1280x720", "1600x900", "1920x1080"};
    panel.NextResolution();
    EXPECT_EQ(panel.resolutionValue->text, "1600 x 900");
    // The first step back goes from 1600x900 to 1280x720, the second wraps from the start of the
    // list to its end.
    panel.PreviousResolution();
    panel.PreviousResolution();
    EXPECT_EQ(panel.resolutionValue->text, "1920 x 1080");
    // 1400 x 800 is not in the list. Its area of 1,120,000 lies between 921,600 for 1280x720 and
    // 1,440,000 for 1600x900, so next gives 1600 and previous gives 1280.
    engine::PlayerSettingsValues own = settings.Values();
    own.windowWidth = 1400;
    own.windowHeight = 800;
    settings.Set(own);
    panel.NextResolution();
    EXPECT_EQ(settings.Values().windowWidth, 1600);
    // The step before replaced the size with a listed one, so the player's own size is put back
    // before trying the other direction.
    settings.Set(own);
    panel.PreviousResolution();
    EXPECT_EQ(settings.Values().windowWidth, 1280);

    // A change made elsewhere (F11) shows while the screen is open.
    engine::PlayerSettingsValues full = settings.Values();
    full.fullscreen = true;
    full.musicVolume = 0.7f;
    settings.Set(full);
    // The settings were changed without going through the panel, so it needs a frame to notice and
    // bring its label and slider up to date.
    world.RunFrames(1);
    EXPECT_EQ(panel.displayValue->text, "Fullscreen");
    EXPECT_FLOAT_EQ(slider.value, 0.7f);

    panel.Close();
    EXPECT_FALSE(panel.panel->ActiveSelf());
}
