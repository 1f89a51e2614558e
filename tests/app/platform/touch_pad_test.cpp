// Touch and the game controller through SDL's event queue into the window: several fingers
// hold several controls at once, and the controller's triggers, stick and buttons drive.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/WindowTest.h"
#include "app/platform/WindowedApp.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"
#include "vehiclekit/control/MobileControls.h"
#include "vehiclekit/control/VehicleInput.h"

using namespace engine;

namespace {

// The helpers queue made-up SDL events, so no touch screen or controller has to be attached.
// Queued events reach the controls when the window runs a frame, which is why the tests push
// events, call RunFrame and only then check.
class TouchPadTest : public apptest::WindowTest {
protected:
    bool Open() { return WindowTest::Open({}); }
    SceneObject& Control(SceneObject& canvas, const char* name, Vec2 anchor, Vec2 pos) {
        SceneObject& o = world.CreateObject(name, &canvas);
        auto& r = o.AddComponent<UiRect>();
        // Both anchors on one point make sizeDelta the control's full size, 160 by 160, instead of
        // an amount added to a stretched rect.
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = {160, 160};
        o.AddComponent<Image>();
        o.AddComponent<Button>();
        return o;
    }
    // A finger event at a point in pixels.
    void Finger(Uint32 type, SDL_FingerID id, Vec2 p) {
        // SDL gives finger positions as fractions of the window, so pixels are divided by its
        // size: x 640 in a window 1280 wide becomes 0.5. The window must therefore be open before
        // this is called.
        Vec2 s = window.ScreenSize();
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / s.x;
        e.tfinger.y = p.y / s.y;
        SDL_PushEvent(&e);
    }
    void Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        SDL_PushEvent(&e);
    }
    void PadButton(Uint8 button, bool down) {
        SDL_Event e{};
        // The event type alone tells press from release; the state field stays zero for both.
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        SDL_PushEvent(&e);
    }
};

}  // namespace

TEST_F(TouchPadTest, TwoFingersHoldTheAcceleratorWhileSteering) {
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
    SceneObject& gas = Control(canvas, "Gas", {1, 0}, {-120, 120});
    SceneObject& left = Control(canvas, "Left", {0, 0}, {120, 120});
    SceneObject& controlsObject = world.CreateObject("Controls");
    auto& controls = controlsObject.AddComponent<vehiclekit::MobileControls>();
    controls.gasPedal = &gas;
    controls.leftArrow = &left;
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();
    Vec2 screen = window.ScreenSize();
    Vec2 gasAt = ScreenRectOf(gas, screen).Center(), leftAt = ScreenRectOf(left, screen).Center();

    Finger(SDL_FINGERDOWN, 7, gasAt);
    Finger(SDL_FINGERDOWN, 9, leftAt);
    // Both touches arrive in the same frame under different finger ids, so neither may replace the
    // other.
    window.RunFrame();
    EXPECT_EQ(controls.Accelerator(), 1);
    EXPECT_TRUE(left.GetComponent<Button>()->Pressed());
    EXPECT_LT(controls.steerInput, 0);  // steering left while the accelerator is held

    // The steering finger lifts; the accelerator stays held by the other.
    Finger(SDL_FINGERUP, 9, leftAt);
    window.RunFrame();
    EXPECT_FALSE(left.GetComponent<Button>()->Pressed());
    EXPECT_EQ(controls.Accelerator(), 1);
    // Sliding off the pedal lets go of it; the mouse was never involved.
    Finger(SDL_FINGERMOTION, 7, {screen.x / 2, screen.y / 2});
    // The finger is still down here. The middle of the screen lies outside both controls, which
    // sit in the bottom corners, so the move alone has to release the pedal.
    window.RunFrame();
    EXPECT_EQ(controls.Accelerator(), 0);
    Finger(SDL_FINGERUP, 7, {screen.x / 2, screen.y / 2});
    window.RunFrame();
    EXPECT_FALSE(world.Service<Input>().pointerDown);
}

TEST_F(TouchPadTest, ControllerTriggersStickAndButtonsDrive) {
    if (!Open()) GTEST_SKIP() << skipReason;
    auto& input = world.Service<Input>();
    auto& pad = input.axes;
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // 16384 / 32767 is about 0.50002, within the 0.001 allowed for the brake below.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384);
    // The negative end reaches one step further than the positive: -32768 / 32767 is about
    // -1.00003, which EXPECT_FLOAT_EQ would not accept as -1, so the steering has to end at
    // exactly -1.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    PadButton(SDL_CONTROLLER_BUTTON_Y, true);
    window.RunFrame();
    EXPECT_FLOAT_EQ(pad.throttle, 1);
    EXPECT_NEAR(pad.brake, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(pad.steer, -1);
    EXPECT_TRUE(input.Held(InputAction::Nitrous));
    EXPECT_TRUE(input.Pressed(InputAction::CameraChange));

    // A stick resting just off centre does not steer; released buttons let go.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 2000);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    PadButton(SDL_CONTROLLER_BUTTON_START, true);
    window.RunFrame();
    // 2000 / 32767 is about 0.06, inside the stick's dead zone, and the result must be exactly
    // zero, not merely small.
    EXPECT_EQ(pad.steer, 0);
    EXPECT_EQ(pad.throttle, 0);
    EXPECT_FALSE(input.Held(InputAction::Nitrous));
    EXPECT_TRUE(input.Pressed(InputAction::Pause));
}
