// The vehicle record's lights: beams, brake lights, timed blinking of the indicators with their
// icons, the show objects and the driver figure.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/SpriteRenderer.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"

using namespace game;
using engine::Color;
using vehiclekit::IndicatorState;

namespace {

// Component references are paths relative to the car. The beams and brake lamps start inactive
// while the indicator lamps start active, so a test can tell lamps that were switched off from
// lamps that were never touched.
const char* kCar = R"({ "objects": [
  { "name": "Car",
    "components": [ { "type": "VehicleController" },
      { "type": "CarDetailController", "carGo": "./Body", "breakEmissionTexture": "lights_emission",
        "breakingColorSelector": [0.4, 0.1, 0.05, 0.5], "driverPos": "./Driver",
        "luminiAnexeFazaScurta": ["./LowL", "./LowR"], "luminiAnexeFazaLunga": ["./HighL", "./HighR"],
        "semnalizareStanga": ["./LeftF", "./LeftR"], "semnalizareDreapta": ["./RightF", "./RightR"],
        "breakingElements": ["./BrakeL", "./BrakeR"], "ObiecteDeShow": ["./Podium", "./Spot"],
        "leftSignalUI": "./Dash/Left", "rightSignalUI": "./Dash/Right", "fazaUI": "./Dash/Beam" } ],
    "children": [
      { "name": "Body", "components": [ { "type": "MeshRenderer",
          "material": { "colors": { "_EmissionColor": [1, 0, 0, 1] } } } ] },
      { "name": "LowL", "active": false }, { "name": "LowR", "active": false },
      { "name": "HighL", "active": false }, { "name": "HighR", "active": false },
      { "name": "LeftF" }, { "name": "LeftR" }, { "name": "RightF" }, { "name": "RightR" },
      { "name": "BrakeL", "active": false }, { "name": "BrakeR", "active": false },
      { "name": "Podium" }, { "name": "Spot" }, { "name": "Driver" },
      { "name": "Dash", "children": [
          { "name": "Left", "components": [ { "type": "SpriteRenderer" } ] },
          { "name": "Right", "components": [ { "type": "SpriteRenderer" } ] },
          { "name": "Beam", "components": [ { "type": "SpriteRenderer" } ] } ] } ] } ] })";

// One vehicle in a world of its own.
struct CarScene {
    engine::World world;
    CarDetailController* details = nullptr;
    vehiclekit::VehicleController* car = nullptr;
    // Points at the material held by the body's renderer, so tests can set a colour between frames
    // and read back what the controller did to it.
    engine::Material* body = nullptr;

    CarScene() {
        auto build =
            world.Service<engine::SceneManager>().Loader().LoadAdditiveText(kCar, "car.json");
        EXPECT_TRUE(build.Ok()) << build.error;
        details = world.Find("Car")->GetComponent<CarDetailController>();
        car = world.Find("Car")->GetComponent<vehiclekit::VehicleController>();
        body = &world.Find("Car/Body")->GetComponent<engine::MeshRenderer>()->GetMaterial();
    }
    bool On(const char* child) { return world.Find(std::string("Car/") + child)->ActiveSelf(); }
    Color Icon(const char* name) {
        return world.Find(std::string("Car/Dash/") + name)
            ->GetComponent<engine::SpriteRenderer>()
            ->color;
    }
    // Lamps of one side: both on (1), both off (0), or mixed (-1).
    int Side(const char* front, const char* rear) {
        // A mixed pair gives -1, which matches neither expected value, so a side with only one
        // lamp switched fails the comparison.
        return On(front) == On(rear) ? int(On(front)) : -1;
    }
    int Left() { return Side("LeftF", "LeftR"); }
    int Right() { return Side("RightF", "RightR"); }
};

// Inheriting the scene gives each TEST_F a newly loaded car. The table test for the indicators
// builds its own CarScene per case instead, because its timer has to start from zero each time.
struct CarDetailTest : ::testing::Test, CarScene {};

}  // namespace

TEST_F(CarDetailTest, BeamsFollowTheFlagsAndTheKeywordFollowsTheLastSwitch) {
    world.RunFrames(1);
    struct Step {
        bool low, high;
        bool wantLow, wantHigh;
        Color wantIcon;
        bool wantKeyword;
    };
    // The steps share one car and depend on their order, since the icon and keyword react to a
    // change of flag and not to its value. Low beam alone appears with a green icon after being
    // switched on, but with a white one after the high beam was switched off.
    const Step steps[] = {
        {true, false, true, false, Color::Green(), true},
        {true, true, true, true, Color::Blue(), true},
        // High beam off while the low beam stays: the keyword goes off with the last switch.
        {true, false, true, false, Color::White(), false},
        {true, false, true, false, Color::White(), false},  // nothing switches, nothing changes
        {false, false, false, false, Color::White(), false},
        {false, true, false, true, Color::Blue(), true},
    };
    for (const Step& s : steps) {
        car->lowBeamHeadLightsOn = s.low;
        car->highBeamHeadLightsOn = s.high;
        world.RunFrames(1);
        EXPECT_EQ(Side("LowL", "LowR"), int(s.wantLow));
        EXPECT_EQ(Side("HighL", "HighR"), int(s.wantHigh));
        EXPECT_EQ(Icon("Beam"), s.wantIcon);
        EXPECT_EQ(body->IsKeywordEnabled("_EMISSION"), s.wantKeyword);
        // The emission texture stays assigned in every step, including those where the keyword is
        // off.
        EXPECT_EQ(body->GetTexture("_EmissionMap"), "lights_emission");
    }
}

TEST_F(CarDetailTest, BrakeLightsMoveOnlyBetweenPositionRedAndTheBrakeColour) {
    // The brake colour is twice the car's breakingColorSelector on each channel: 0.4, 0.1, 0.05,
    // 0.5 becomes 0.8, 0.2, 0.1, 1.
    const Color red{1, 0, 0, 1}, brake{0.8f, 0.2f, 0.1f, 1.0f}, other{0, 1, 0, 1},
        clear{0, 0, 0, 0};
    struct Case {
        const char* name;
        Color start;
        Color whileBraking, afterRelease;
    };
    // Braking replaces the colour only if it is exactly the position red. Release goes back to red
    // from any lit colour, so green survives braking but not the release, while a clear colour
    // stays clear throughout.
    const Case cases[] = {
        {"position red", red, brake, red},
        {"no emission stays untouched", clear, clear, clear},
        {"a colour set elsewhere is kept while braking", other, other, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->SetColor("_EmissionColor", c.start);
        car->brakingOn = true;
        world.RunFrames(1);
        EXPECT_EQ(body->GetColor("_EmissionColor"), c.whileBraking);
        // The separate brake lamps follow the brake flag in every case, whatever happened to the
        // emission colour.
        EXPECT_EQ(Side("BrakeL", "BrakeR"), 1);
        car->brakingOn = false;
        world.RunFrames(1);
        EXPECT_EQ(body->GetColor("_EmissionColor"), c.afterRelease);
        EXPECT_EQ(Side("BrakeL", "BrakeR"), 0);
    }
}

TEST(CarDetailIndicators, LampsBlinkOnTheSharedTimerWithTheirIcons) {
    const Color G = Color::Green(), B = Color::Black();
    struct Case {
        const char* name;
        IndicatorState state;
        float speed;
        int litUntil;     // last frame surely lit in the first cycle (0: never lit)
        int left, right;  // which sides blink (1) or stay dark (0)
        // Icon colours for the lit and dark parts of the cycle. They are listed apart from the
        // lamps because with the hazard lights on the icons stay green while the lamps go dark.
        Color leftLit, rightLit, leftDark, rightDark;
    };
    // The lit part lasts half a second divided by the speed. At speed 1 that is 30 frames, so 29
    // are surely lit; at speed 2 it is 15 frames, so 14 are. The rest of the second is dark in
    // both cases, so a higher speed shortens the flash and does not add more flashes.
    const Case cases[] = {
        {"hazard", IndicatorState::All, 1, 29, 1, 1, G, G, G, G},  // the icons stay green
        {"right", IndicatorState::Right, 1, 29, 0, 1, B, G, B, B},
        {"left", IndicatorState::Left, 1, 29, 1, 0, G, B, B, B},
        {"left at double speed", IndicatorState::Left, 2, 14, 1, 0, G, B, B, B},
        {"off", IndicatorState::Off, 1, 0, 0, 0, B, B, B, B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarScene s;
        s.car->indicatorsOn = c.state;
        s.details->vitezaDeSemnalizare = c.speed;
        // Stops at 58 because the timer starts again around frame 60, where rounding could move
        // the restart by a frame.
        for (int frame = 1; frame <= 58; ++frame) {
            s.world.RunFrames(1);
            // With the indicators off the skipped frame is the first one; from the second on, the
            // lamps that the scene starts with active must be dark.
            if (frame == c.litUntil + 1) continue;  // the edge may fall either side of the frame
            const bool lit = frame <= c.litUntil;
            EXPECT_EQ(s.Left(), lit ? c.left : 0) << frame;
            EXPECT_EQ(s.Right(), lit ? c.right : 0) << frame;
            EXPECT_EQ(s.Icon("Left"), lit ? c.leftLit : c.leftDark) << frame;
            EXPECT_EQ(s.Icon("Right"), lit ? c.rightLit : c.rightDark) << frame;
        }
        // The cycle starts again once the timer reaches a second.
        s.world.RunFrames(4);
        // 62 frames have run by now, so a timer that restarted near frame 60 has only a few
        // hundredths of a second on it.
        EXPECT_LT(s.details->TempoSemnalizare(), 0.1f);
        if (c.litUntil > 0) {
            EXPECT_EQ(s.Left(), c.left);
            EXPECT_EQ(s.Right(), c.right);
        }
    }
}

TEST_F(CarDetailTest, SwitchingSidesMidCycleFollowsTheSharedPhase) {
    car->indicatorsOn = IndicatorState::Right;
    // Ten frames are about 0.17 seconds, well inside the lit half second.
    world.RunFrames(10);
    EXPECT_EQ(Right(), 1);
    car->indicatorsOn = IndicatorState::Left;
    world.RunFrames(1);
    EXPECT_EQ(Right(), 0);
    EXPECT_EQ(Icon("Right"), Color::Black());
    EXPECT_EQ(Left(), 1);  // still in the lit half of the cycle
    EXPECT_EQ(Icon("Left"), Color::Green());
    // 36 frames in all are 0.6 seconds, past the lit half. Had the change of side restarted the
    // timer, only 26 frames or 0.43 seconds would have passed and the left lamps would still be
    // lit.
    world.RunFrames(25);
    EXPECT_EQ(Left(), 0);
}

// At speed 0.5 the lit part is 0.5 / 0.5 = 1 second, as long as the whole cycle, so the dark part
// shrinks to the single frame in which the timer gets there.
TEST_F(CarDetailTest, ASlowIndicatorIsDarkOnlyInTheFrameTheTimerReachesASecond) {
    details->vitezaDeSemnalizare = 0.5f;
    car->indicatorsOn = IndicatorState::All;
    int dark = 0;
    // 125 frames are a little over two seconds, enough for two restarts of the timer but not for a
    // third.
    for (int frame = 1; frame <= 125; ++frame) {
        world.RunFrames(1);
        dark += Left() == 0;
    }
    EXPECT_EQ(dark, 2);  // once per second
}

TEST_F(CarDetailTest, WithoutLampsOnOneSideTheIndicatorsDoNothing) {
    // One empty list is enough to stop the lamp and icon handling for both sides. With both lists
    // filled, the Off state would have switched the left lamps off.
    details->semnalizareDreapta.clear();
    car->indicatorsOn = IndicatorState::Off;
    world.RunFrames(5);
    EXPECT_EQ(Left(), 1);  // as the vehicle data left them
    EXPECT_EQ(Icon("Left"), Color::White());
    // Five frames give about 0.083 seconds on the timer.
    EXPECT_GT(details->TempoSemnalizare(), 0.05f);  // the timer still runs
}

TEST_F(CarDetailTest, ShowObjectsHideAndTheDriverFollowsShowDriver) {
    world.RunFrames(1);
    details->HideFaruriForShow();
    EXPECT_FALSE(On("Podium"));
    EXPECT_FALSE(On("Spot"));
    details->ShowDriver(false);
    EXPECT_FALSE(On("Driver"));
    details->ShowDriver(true);
    EXPECT_TRUE(On("Driver"));
    // Clears only the controller's reference. The object itself stays in the scene, still active
    // from the call before, so the last check can find it by path and see that it was left alone.
    details->driverPos.Reset();
    details->ShowDriver(false);  // no driver figure: nothing happens
    EXPECT_TRUE(On("Driver"));
}
