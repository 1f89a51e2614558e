// The controls as one record: what is held, what went down, and a controller's axes go out and
// come back whole; the keys and the axes together give the stronger pedal and the further turn.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace {

using engine::Input;
using engine::InputAction;

TEST(Input, TheStateGoesOutAndComesBackWhole) {
    engine::World world;
    Input& a = world.Service<Input>();
    a.SetHeld(InputAction::Throttle, true);
    a.SetHeld(InputAction::Help, true);  // the last action: the top bit in use
    a.BeginFrame();
    a.SetHeld(InputAction::Lights, true);
    a.axes = {0.25f, 0.5f, -0.75f, 1, 0.125f};
    const engine::InputState s = a.State();
    EXPECT_EQ(s.held, 1u << 0 | 1u << 13 | 1u << 6);
    EXPECT_EQ(s.pressed, 1u << 6);

    engine::World other;
    Input& b = other.Service<Input>();
    b.SetHeld(InputAction::Brake, true);  // gone once the state is set
    b.SetState(s);
    EXPECT_EQ(b.State(), s);
    EXPECT_FALSE(b.Held(InputAction::Brake));
    EXPECT_TRUE(b.Pressed(InputAction::Lights));
    EXPECT_FALSE(b.Pressed(InputAction::Throttle));
    // A key let go and pressed again counts as a new press.
    b.BeginFrame();
    b.SetHeld(InputAction::Throttle, false);
    b.SetHeld(InputAction::Throttle, true);
    EXPECT_TRUE(b.Pressed(InputAction::Throttle));
}

TEST(Input, KeysAndAxesTogether) {
    struct Case {
        const char* name;
        bool right, left, throttle, handbrake;
        engine::InputAxes axes;
        float steer, gas, hand;
    } cases[] = {
        {"keys alone", true, false, true, false, {}, 1, 1, 0},
        {"the stick alone",
         false,
         false,
         false,
         false,
         {0.4f, 0, -0.3f, 0.6f, 0},
         -0.3f,
         0.4f,
         0.6f},
        {"the stick turned further than the keys",
         false,
         false,
         false,
         false,
         {0, 0, 0.5f},
         0.5f,
         0,
         0},
        {"keys over a lesser stick", false, true, true, true, {0.3f, 0, 0.8f, 0.2f}, -1, 1, 1},
        {"both steering keys cancel, the stick steers",
         true,
         true,
         false,
         false,
         {0, 0, 0.2f},
         0.2f,
         0,
         0},
    };
    for (const Case& c : cases) {
        engine::World world;
        Input& in = world.Service<Input>();
        in.SetHeld(InputAction::SteerRight, c.right);
        in.SetHeld(InputAction::SteerLeft, c.left);
        in.SetHeld(InputAction::Throttle, c.throttle);
        in.SetHeld(InputAction::Handbrake, c.handbrake);
        in.axes = c.axes;
        EXPECT_FLOAT_EQ(in.Steer(), c.steer) << c.name;
        EXPECT_FLOAT_EQ(in.Throttle(), c.gas) << c.name;
        EXPECT_FLOAT_EQ(in.Handbrake(), c.hand) << c.name;
    }
}

}  // namespace
