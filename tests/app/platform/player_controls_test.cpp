// Keys and controllers by name through the player's bindings: what each default key presses,
// a rebinding taking over at once, the controller's pedals and stick, and a screen waiting for
// the next key taking it from everything else.
#include <gtest/gtest.h>

#include "app/platform/PlayerControls.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/World.h"

using app::PlayerControls;
using A = engine::InputAction;

namespace {

struct PlayerControlsTest : ::testing::Test {
    engine::World world;
    PlayerControls& controls = PlayerControls::Of(world);
    engine::Input& input = world.Service<engine::Input>();
    engine::InputAxes& pad = input.axes;

    // Which actions a key holds while it is down.
    std::vector<A> HeldBy(const std::string& key) {
        controls.Key(key, true);
        std::vector<A> held;
        for (const auto& i : engine::InputActions())
            if (input.Held(i.action)) held.push_back(i.action);
        controls.Key(key, false);
        return held;
    }
};

TEST_F(PlayerControlsTest, EachDefaultKeyPressesItsAction) {
    struct Case {
        const char* key;
        std::vector<A> held;
    };
    for (const Case& c :
         {Case{"Escape", {A::Pause}}, Case{"P", {A::Pause}}, Case{"Left Shift", {A::Nitrous}},
          Case{"N", {A::Nitrous}}, Case{"Up", {A::Throttle}}, Case{"W", {A::Throttle}},
          Case{"F1", {A::Help}}, Case{"F11", {}}, Case{"X", {}}}) {
        EXPECT_EQ(HeldBy(c.key), c.held) << c.key;
        EXPECT_FALSE(input.Held(A::Pause) || input.Held(A::Throttle)) << c.key << " let go";
    }
}

TEST_F(PlayerControlsTest, ARebindingTakesOverAtOnce) {
    auto& settings = world.Service<engine::PlayerSettings>();
    EXPECT_EQ(HeldBy("W"), std::vector<A>{A::Throttle});
    engine::PlayerSettingsValues v = settings.Values();
    v.keyBindings["Throttle"] = {"K"};
    engine::BindPad(v, A::Nitrous, 0, "righttrigger");  // taken from the accelerator
    settings.Set(v);
    EXPECT_TRUE(HeldBy("W").empty());
    EXPECT_EQ(HeldBy("K"), std::vector<A>{A::Throttle});
    // A trigger bound to a button's action presses it past half way.
    controls.PadAxis("righttrigger", 0.4f);
    EXPECT_FALSE(input.Held(A::Nitrous));
    controls.PadAxis("righttrigger", 0.9f);
    EXPECT_TRUE(input.Held(A::Nitrous));
    EXPECT_FLOAT_EQ(pad.throttle, 0);  // no longer the accelerator
}

TEST_F(PlayerControlsTest, TheStickAndTriggersDriveFromZeroPastTheirDeadZones) {
    struct Case {
        const char* axis;
        float value;
        float throttle, brake, steer;
    };
    const float dz = PlayerControls::kStickDeadZone;
    for (const Case& c :
         {Case{"leftx", dz * 0.9f, 0, 0, 0}, Case{"leftx", 1, 0, 0, 1},
          Case{"leftx", -(dz + (1 - dz) * 0.5f), 0, 0, -0.5f}, Case{"righttrigger", 1, 1, 0, 0},
          Case{"lefttrigger", 0.02f, 0, 0, 0}, Case{"lefttrigger", 1, 0, 1, 0}}) {
        controls.PadRemoved();
        controls.PadAxis(c.axis, c.value);
        EXPECT_NEAR(pad.throttle, c.throttle, 1e-5f) << c.axis << " " << c.value;
        EXPECT_NEAR(pad.brake, c.brake, 1e-5f) << c.axis << " " << c.value;
        EXPECT_NEAR(pad.steer, c.steer, 1e-5f) << c.axis << " " << c.value;
    }
    controls.PadRemoved();
    EXPECT_EQ(pad.steer, 0);
}

TEST_F(PlayerControlsTest, MenuKeysMoveAndAWaitingScreenTakesTheNextKeyAlone) {
    using N = engine::NavCommand;
    controls.Key("Down", true);
    controls.Key("Down", true, true);  // held: its repeats move on
    controls.Key("Down", false);
    controls.Key("Left Shift", true);
    controls.Key("Tab", true);
    controls.PadButton("dpup", true);
    controls.PadAxis("leftx", 0.8f);
    controls.PadAxis("leftx", 0.9f);  // still pushed: one move only
    EXPECT_EQ(input.TakeNav(), (std::vector<N>{N::Down, N::Down, N::Previous, N::Up, N::Right}));
    controls.Key("Left Shift", false);

    input.BeginFrame();
    input.capturing = true;
    controls.Key("Escape", true);
    EXPECT_EQ(input.TakeRawKey(), "Escape");
    EXPECT_FALSE(input.Pressed(A::Pause));
    EXPECT_TRUE(input.TakeNav().empty());
    controls.PadAxis("lefttrigger", 1);
    EXPECT_EQ(input.TakeRawPad(), "lefttrigger");
    EXPECT_EQ(pad.brake, 0);
}

}  // namespace
