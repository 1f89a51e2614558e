// Rebinding keys and controller buttons over the defaults, and the stick's dead zone.
#include <gtest/gtest.h>

#include "engine/input/Bindings.h"
#include "engine/platform/PlayerSettings.h"

using namespace engine;
using A = InputAction;
using Names = std::vector<std::string>;

// Rebinds one slot per case, starting from default settings each time, and checks the reported
// result, the action's own list, the list of the action that lost the name, and that all other
// actions keep their defaults. The later tests check the dead zone's arithmetic and the text shown
// for bound keys and buttons.
TEST(Bindings, ARebindingTakesTheKeyFromTheActionThatHadIt) {
    struct Case {
        const char* what;
        bool pad;
        A action;
        size_t slot;
        std::string name;
        bool changed;
        A takenFrom;
        Names now;         // the action's keys (or buttons) after
        Names otherAfter;  // what the action it was taken from has left
    };
    // Throttle starts with W and Up. Putting K in slot 0 replaces W; putting Up there also drops
    // the old Up from slot 1, so one entry is left. An empty name removes the slot, and a slot
    // past the end appends.
    const Case cases[] = {
        {"first key", false, A::Throttle, 0, "K", true, A::Count, {"K", "Up"}, {}},
        {"second key taken",
         false,
         A::Throttle,
         1,
         "Space",
         true,
         A::Handbrake,
         {"W", "Space"},
         {}},
        {"own other key", false, A::Throttle, 0, "Up", true, A::Count, {"Up"}, {}},
        {"cleared", false, A::Throttle, 0, "", true, A::Count, {"Up"}, {}},
        {"past the end", false, A::Handbrake, 5, "B", true, A::Count, {"Space", "B"}, {}},
        {"same again", false, A::Throttle, 0, "W", false, A::Count, {"W", "Up"}, {}},
        {"one of two", false, A::Lights, 0, "N", true, A::Nitrous, {"N"}, {"Left Shift"}},
        {"pad taken", true, A::Nitrous, 0, "b", true, A::Handbrake, {"b"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerSettingsValues s;
        Rebinding r =
            c.pad ? BindPad(s, c.action, c.slot, c.name) : BindKey(s, c.action, c.slot, c.name);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.takenFrom, c.takenFrom);
        EXPECT_EQ(c.pad ? BoundPad(s, c.action) : BoundKeys(s, c.action), c.now);
        // Count stands for no action robbed, so there is no second list to compare.
        if (c.takenFrom != A::Count) {
            EXPECT_EQ(c.pad ? BoundPad(s, c.takenFrom) : BoundKeys(s, c.takenFrom), c.otherAfter);
        }
        // Nothing else moved.
        for (const InputActionInfo& i : InputActions()) {
            if (i.action == c.action || i.action == c.takenFrom) continue;
            EXPECT_EQ(BoundKeys(s, i.action), DefaultKeys(i.action)) << i.name;
            EXPECT_EQ(BoundPad(s, i.action), DefaultPad(i.action)) << i.name;
        }
    }
}

TEST(Bindings, PastTheDeadZoneTheStickStartsFromNothing) {
    struct Case {
        float value, deadZone, want;
    };
    // What lies beyond the zone is stretched over the full range, keeping the sign: 0.575 gives
    // (0.575 - 0.15) / 0.85 = 0.5. The edge itself still gives 0, and 1.4 is held to 1.
    for (Case c :
         {Case{0.1f, 0.15f, 0}, Case{0.15f, 0.15f, 0}, Case{-0.15f, 0.15f, 0},
          Case{0.16f, 0.15f, 0.01f / 0.85f}, Case{0.575f, 0.15f, 0.5f}, Case{-0.575f, 0.15f, -0.5f},
          Case{1, 0.15f, 1}, Case{-1, 0.15f, -1}, Case{1.4f, 0.15f, 1}, Case{0.3f, 0, 0.3f}})
        EXPECT_NEAR(RescaleDeadZone(c.value, c.deadZone), c.want, 1e-5f)
            << c.value << " in " << c.deadZone;
}

TEST(Bindings, LabelsReadAsAPlayerNamesTheKeys) {
    PlayerSettingsValues s;
    EXPECT_EQ(KeyLabels(BoundKeys(s, A::Pause)), "Esc / P");
    EXPECT_EQ(PadLabels(BoundPad(s, A::SteerLeft)), "Stick left");
    // Clearing its slot leaves the action with no key, which is shown as a dash.
    BindKey(s, A::Screenshot, 0, "");
    EXPECT_EQ(KeyLabels(BoundKeys(s, A::Screenshot)), "-");
}
