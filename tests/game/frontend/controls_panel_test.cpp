// The controls screen: choosing a place waits for the next key or button and binds it there,
// taking it from the action that had it; Esc cancels, Backspace clears, Reset gives the
// defaults back, and a wait with no answer ends by itself.
#include <gtest/gtest.h>

#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/World.h"
#include "engine/ui/TextLabel.h"
#include "game/frontend/ControlsPanelController.h"

using A = engine::InputAction;
using Names = std::vector<std::string>;

namespace {

// Builds a controls panel by hand in an empty world, then plays the player: Choose opens a wait
// for one place, a raw key or button is fed to the input, and a frame lets the panel answer.
// Results are read in three spots: the stored settings, the notice line and the row labels. The
// members refer into the world, so it has to stay declared first. Rows and notice are wired before
// Open, and one frame runs before a test begins.
struct ControlsPanelTest : ::testing::Test {
    engine::World world;
    engine::SceneObject& object = world.CreateObject("ControlsPanel");
    game::ControlsPanelController& panel = object.AddComponent<game::ControlsPanelController>();
    engine::Input& input = world.Service<engine::Input>();
    engine::PlayerSettings& settings = world.Service<engine::PlayerSettings>();

    ControlsPanelTest() {
        // A row per action with its three labels, as the scene builds them.
        for (const auto& i : engine::InputActions()) {
            engine::SceneObject& row = world.CreateObject(i.name, &object);
            for (const char* place : {"Key1", "Key2", "Pad"})
                world.CreateObject("Label", &world.CreateObject(place, &row))
                    .AddComponent<engine::TextLabel>();
            panel.rows.push_back(&row);
        }
        panel.notice = &world.CreateObject("Notice", &object).AddComponent<engine::TextLabel>();
        panel.Open();
        world.RunFrames(1);
    }
    // Follows the names given in the constructor, such as Throttle/Key1/Label. Neither lookup is
    // checked for null, so action and place must name a row that was built.
    std::string Label(const char* action, const char* place) {
        return object.FindChild(std::string(action) + "/" + place + "/Label")
            ->GetComponent<engine::TextLabel>()
            ->text;
    }
};

TEST_F(ControlsPanelTest, TheNextKeyOrButtonIsBoundWhereChosen) {
    struct Case {
        const char* what;
        // Action, side and slot counted from 0, so \"Throttle key 1\" is the place labelled Key2.
        const char* place;
        std::string key, pad;  // what is pressed while it waits
        bool pad_side;
        A action;
        Names now;
        // The action that loses its binding or must keep it; Count means there is no second action
        // to check.
        A other;
        Names otherNow;
        const char* notice;
    };
    // A binding replaces only the chosen slot: Throttle starts with W and Up, so K in slot 0 gives
    // K, Up and Space in slot 1 gives W, Space. Clearing slot 0 of Nitrous leaves just N, its
    // second key.
    const Case cases[] = {
        {"a new key",
         "Throttle key 0",
         "K",
         "",
         false,
         A::Throttle,
         {"K", "Up"},
         A::Count,
         {},
         "Accelerate: K"},
        {"a key in use moves",
         "Throttle key 1",
         "Space",
         "",
         false,
         A::Throttle,
         {"W", "Space"},
         A::Handbrake,
         {},
         "Space moved from Handbrake to Accelerate"},
        {"Esc cancels",
         "Lights key 0",
         "Escape",
         "",
         false,
         A::Lights,
         {"L"},
         A::Pause,
         {"Escape", "P"},
         "Unchanged"},
        {"Backspace clears",
         "Nitrous key 0",
         "Backspace",
         "",
         false,
         A::Nitrous,
         {"N"},
         A::Count,
         {},
         "Nitrous: key cleared"},
        {"a key waiting for a button is not taken",
         "Lights pad 0",
         "K",
         "",
         false,
         A::Lights,
         {"L"},
         A::Count,
         {},
         "Press a controller button for Lights (Esc cancels)"},
        {"a button",
         "Nitrous pad 0",
         "",
         "b",
         true,
         A::Nitrous,
         {"b"},
         A::Handbrake,
         {},
         "B moved from Handbrake to Nitrous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the defaults; without this the keys moved by one case would
        // change what the next one expects.
        panel.ResetAll();
        input.SetRawKey("Return");  // the key that chose the place
        panel.Choose(c.place);
        EXPECT_TRUE(input.capturing);
        world.RunFrames(1);
        // Still waiting after a frame: the Return that made the choice was not taken as the answer
        // to it.
        EXPECT_TRUE(panel.Waiting());
        if (!c.key.empty()) input.SetRawKey(c.key);
        if (!c.pad.empty()) input.SetRawPad(c.pad);
        world.RunFrames(1);
        const auto& v = settings.Values();
        // Keys and buttons are bound separately, so the pad case compares the button lists and the
        // others the key lists.
        EXPECT_EQ(c.pad_side ? engine::BoundPad(v, c.action) : engine::BoundKeys(v, c.action),
                  c.now);
        if (c.other != A::Count) {
            EXPECT_EQ(c.pad_side ? engine::BoundPad(v, c.other) : engine::BoundKeys(v, c.other),
                      c.otherNow);
        }
        EXPECT_EQ(panel.notice->text, c.notice);
    }
    // The rows show what is bound now.
    EXPECT_EQ(Label("Nitrous", "Pad"), "B");
    // The last case moved b to Nitrous and nothing reset it since; a place with no binding shows a
    // dash.
    EXPECT_EQ(Label("Handbrake", "Pad"), "-");
    // Labels use short display names: the key is stored as Escape but shown as Esc.
    EXPECT_EQ(Label("Pause", "Key1"), "Esc");
}

TEST_F(ControlsPanelTest, AWaitEndsByItselfOrWithThePanelAndResetGivesTheDefaultsBack) {
    panel.Choose("Throttle key 0");
    EXPECT_EQ(Label("Throttle", "Key1"), "Press a key…");
    // The whole wait at 60 frames a second, plus one frame to be past its end.
    world.RunFrames(static_cast<int>(panel.waitSeconds * 60) + 1);
    EXPECT_FALSE(panel.Waiting());
    EXPECT_FALSE(input.capturing);
    EXPECT_EQ(Label("Throttle", "Key1"), "W");

    panel.Choose("Throttle key 0");
    // Closed in the middle of a wait. Capturing must end here too, as no later answer or timeout
    // can be relied on to end it.
    panel.Close();
    EXPECT_FALSE(input.capturing);  // the keys work again once the panel is gone

    // A copy, which changes nothing until Set. The binding is made behind the panel's back, so the
    // label shows K only if Open reads the settings afresh.
    engine::PlayerSettingsValues v = settings.Values();
    engine::BindKey(v, A::Throttle, 0, "K");
    settings.Set(v);
    panel.Open();
    world.RunFrames(1);
    EXPECT_EQ(Label("Throttle", "Key1"), "K");
    panel.ResetAll();
    // Defaults are stored as no bindings at all, not as a written-out list; the label still shows
    // W.
    EXPECT_TRUE(settings.Values().keyBindings.empty());
    EXPECT_EQ(Label("Throttle", "Key1"), "W");
}

}  // namespace
