// Who drives a vehicle: one priority list of input sources, and the pause key.
#include "engine/input/Input.h"
#include "vehiclekit/VehicleFixture.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/MobileControls.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

using namespace engine;
using namespace vehiclekit;

namespace {

// An input source of a test's own: a fixed throttle.
class FixedInput : public Behaviour, public DriverInputSource {
public:
    float throttle = 0;
    // Replaces the whole input, so steer and the other fields fall back to their defaults and
    // nothing from an earlier reading remains. Returning true says that this source has input to
    // give.
    bool ReadInput(const VehicleController&, DriverInput& in) override {
        in = DriverInput{};
        in.throttle = throttle;
        return true;
    }
};

// One bit for each source, so a row can switch on several at once: the six add up to 63, and kAll
// & ~kAutopilot is 62, all but the autopilot.
enum Source : unsigned {
    kAutopilot = 1,
    kExternal = 2,
    kAssigned = 4,
    kScript = 8,
    kKeyboard = 16,
    kOnScreen = 32,
    kAll = 63,
};

TEST(InputSourcesTest, TheFirstSourceInPriorityOrderDrivesAndThePlayersControlsMerge) {
    struct Case {
        const char* name;
        unsigned sources;
        bool canControl, player;
        // The -1 in the autopilot rows is not compared; there the test asks only for a throttle
        // above 0.
        float throttle, steer;  // what the vehicle reads
        bool autopilot;         // the autopilot drives (it turns automatic reverse off)
    } cases[] = {
        {"the autopilot first", kAll, true, true, -1, 0, true},
        {"then input set from outside", kAll & ~kAutopilot, true, true, 0.2f, 0, false},
        {"then the vehicle's own source", kAssigned | kScript | kKeyboard | kOnScreen, true, true,
         0.3f, 0, false},
        {"then a test script", kScript | kKeyboard | kOnScreen, true, true, 0.4f, 0, false},
        {"keyboard and on-screen merge", kKeyboard | kOnScreen, true, true, 0.6f, -0.5f, false},
        {"keyboard alone", kKeyboard, true, true, 0.5f, -0.5f, false},
        {"outside input ignores canControl", kExternal | kKeyboard, false, true, 0.2f, 0, false},
        {"the player's need canControl", kAssigned | kScript | kKeyboard, false, true, 0, 0, false},
        {"the player's drive only the player vehicle", kScript | kKeyboard | kOnScreen, true, false,
         0, 0, false},
        {"the autopilot drives any vehicle", kAutopilot, false, false, -1, 0, true},
    };
    for (const Case& c : cases) {
        VehicleRig f;
        f.Sedan();
        VehicleController& car = *f.car;
        // Sedan() ended with SetInput({}), which counts as input from outside. Left in place, it
        // would outrank the assigned, script, keyboard and on-screen sources in the rows without
        // kExternal.
        car.ClearInput();
        if (c.player) {
            VehicleSceneManager::Of(f.world).RegisterPlayerVehicle(car);
            f.world.Frame(0.02);  // the manager's first frame hands the player control
        }
        // Has to follow the manager's first frame, which gives the player control and would undo a
        // false set earlier.
        car.canControl = c.canControl;
        if (c.sources & kAutopilot) car.Object().AddComponent<Autopilot>().DriveTo({0, 0, 100});
        if (c.sources & kExternal) car.SetInput(VehicleRig::Throttle(0.2f));
        if (c.sources & kAssigned) {
            SceneObject& ai = f.world.CreateObject("AI");
            FixedInput& src = ai.AddComponent<FixedInput>();
            src.throttle = 0.3f;
            car.inputSource = &src;
        }
        if (c.sources & kScript)
            VehicleInput::Of(f.world).SetScriptInput(VehicleRig::Throttle(0.4f));
        if (c.sources & kKeyboard) {
            VehicleInput::Of(f.world).keyboard.throttle = 0.5f;
            VehicleInput::Of(f.world).keyboard.steer = -0.5f;
        }
        if (c.sources & kOnScreen) {
            SceneObject& ui = f.world.CreateObject("Controls");
            ui.AddComponent<MobileControls>().SetAccelerator(0.6f);
        }
        f.world.Frame(0.02);
        const DriverInput& in = car.input;
        if (c.autopilot) {
            EXPECT_FALSE(in.autoReverse) << c.name;
            EXPECT_GT(in.throttle, 0) << c.name;
        } else {
            EXPECT_TRUE(in.autoReverse) << c.name;
            // In the merged row the keyboard gives 0.5 and the screen 0.6; the result is the
            // larger, 0.6, not their sum, and the steering still comes from the keyboard.
            EXPECT_FLOAT_EQ(in.throttle, c.throttle) << c.name;
            EXPECT_FLOAT_EQ(in.steer, c.steer) << c.name;
        }
    }
}

struct PauseKeyTest : VehicleFixture {
    Input& keys = world.Service<Input>();
    // A reference to the world's own time scale, so the tests read what the key did and can also
    // stop or restart time themselves.
    float& scale = world.GetTime().timeScale;
    // Makes one complete press: a frame with the key up, five with it held and one after the
    // release. The key is up again on return, so two calls in a row count as two presses.
    void Tap() {
        keys.BeginFrame();  // as the window does at the start of each frame
        world.Frame(1.0 / 60);
        keys.SetHeld(InputAction::Pause, true);
        for (int i = 0; i < 5; ++i) world.Frame(1.0 / 60);  // one press over several frames
        keys.SetHeld(InputAction::Pause, false);
        keys.BeginFrame();
        world.Frame(1.0 / 60);
    }
};

TEST_F(PauseKeyTest, PausesAndResumesWhereverAVehicleIsDriven) {
    Sedan();
    Tap();
    EXPECT_EQ(scale, 1) << "no vehicle is driven yet: the key is the menu's";
    VehicleSceneManager::Of(world).RegisterPlayerVehicle(*car);
    car->SetInput(Throttle(1));
    Seconds(1);
    Tap();
    EXPECT_EQ(scale, 0);
    const Vec3 held = Pos();
    Seconds(1);
    EXPECT_EQ(Pos(), held) << "the car stands still while paused";
    Tap();
    EXPECT_EQ(scale, 1);
    Seconds(0.5f);
    EXPECT_GT(glm::length(Pos() - held), 1) << "and drives on after";

    // A stop that already holds time keeps it when the key's pause ends.
    scale = 0;
    // The first press pauses a world whose scale is already 0 and the second ends that pause. It
    // must bring back the 0 it found; a plain reset to 1 would start time that something else had
    // stopped.
    Tap();
    Tap();
    EXPECT_EQ(scale, 0);
    // A pause the game ended itself (a panel's resume button) does not swallow the next press.
    Tap();
    EXPECT_EQ(scale, 0);
    // Time is started here without the key while the key's pause is still on. The next press must
    // pause afresh; taken as the end of the old pause, it would leave the scale at 1.
    scale = 1;
    Tap();
    EXPECT_EQ(scale, 0);
}

}  // namespace
