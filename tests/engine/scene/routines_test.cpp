// Timed routines: scaled time, ownership, ordering, and the per-frame kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Checks in which frame, and in which order, World runs the actions that components start as timed
// routines. A test starts routines on a Waiter, usually with an action from Mark that appends a
// label to `fired`, runs a number of frames and compares the list. Routines belong to the
// component that started them, so deactivating or destroying its object drops them.
class Waiter : public Behaviour {
public:
    // The game's timed action, as its components declare it.
    void WaitFunc(float seconds, std::function<void()> action) {
        RunAfter(seconds, std::move(action));
    }
};

struct RoutineTest : ::testing::Test {
    World world;
    // Must stay below `world`, since members are initialized in the order they are declared.
    Waiter& waiter = world.CreateObject("w").AddComponent<Waiter>();
    std::vector<std::string> fired;
    std::function<void()> Mark(std::string s) {
        return [this, s] { fired.push_back(s); };
    }
};

}  // namespace

TEST_F(RoutineTest, FiresAtTheFirstFrameThatReachesTheWait) {
    struct Case {
        float seconds;
        int framesBefore;  // frames of 1/60 s that pass without firing
    };
    // A wait of 0.5 s is 30 frames of 1/60, so 29 pass and the 30th fires. Waits of zero and of
    // one frame both fire in the very next frame.
    for (Case c :
         {Case{0.5f, 29}, Case{0.0f, 0}, Case{1.0f / 60, 0}, Case{1.0f, 59}, Case{0.25f, 14}}) {
        World w;
        Waiter& wt = w.CreateObject("w").AddComponent<Waiter>();
        int count = 0;
        w.Frame(1.0 / 60);  // starts mid-run, not at time zero
        wt.WaitFunc(c.seconds, [&] { ++count; });
        w.RunFrames(c.framesBefore);
        EXPECT_EQ(count, 0) << c.seconds;
        w.Frame(1.0 / 60);
        EXPECT_EQ(count, 1) << c.seconds;
        w.RunFrames(100);
        EXPECT_EQ(count, 1) << "fires once: " << c.seconds;
    }
}

TEST_F(RoutineTest, HeldWhileTimeScaleIsZero) {
    waiter.WaitFunc(0.5f, Mark("a"));
    world.RunFrames(15);
    world.GetTime().timeScale = 0;
    world.RunFrames(600);
    EXPECT_TRUE(fired.empty());
    world.GetTime().timeScale = 1;
    // The 600 frames at scale zero add nothing: 15 + 14 = 29 frames have counted so far, and the
    // next one reaches 0.5 s.
    world.RunFrames(14);
    EXPECT_TRUE(fired.empty());
    world.Frame(1.0 / 60);
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
}

TEST_F(RoutineTest, DroppedWithTheirOwner) {
    Waiter& other = world.CreateObject("other").AddComponent<Waiter>();
    Waiter& child = world.CreateObject("child", &waiter.Object()).AddComponent<Waiter>();
    waiter.WaitFunc(0.1f, Mark("deactivated"));
    child.WaitFunc(0.1f, Mark("child of deactivated"));
    other.WaitFunc(0.1f, Mark("destroyed"));
    Waiter& survivor = world.CreateObject("s").AddComponent<Waiter>();
    survivor.WaitFunc(0.1f, Mark("survivor"));
    EXPECT_EQ(world.PendingRoutines(), 4u);
    // Also drops the child's routine, because the child becomes inactive along with its parent.
    waiter.Object().SetActive(false);
    world.Destroy(other.Object());
    // Three frames are 0.05 s, so no wait has run out when the owner comes back.
    world.RunFrames(3);
    waiter.Object().SetActive(true);  // coming back does not revive them
    world.RunFrames(30);
    EXPECT_EQ(fired, std::vector<std::string>{"survivor"});
    EXPECT_EQ(world.PendingRoutines(), 0u);
}

TEST_F(RoutineTest, SameFrameSameWaitFireInStartOrderAndTwiceIsTwice) {
    waiter.WaitFunc(0.2f, Mark("1"));
    waiter.WaitFunc(0.2f, Mark("2"));
    waiter.RunNextFrame(Mark("next"));
    waiter.WaitFunc(0.2f, Mark("1"));
    // Twelve frames are 0.2 s, just enough for the waits; "next" fired in the first of them
    // although it was started third.
    world.RunFrames(12);
    EXPECT_EQ(fired, (std::vector<std::string>{"next", "1", "2", "1"}));
}

TEST_F(RoutineTest, DueRoutinesResumeInStartOrderWhateverTheirWait) {
    waiter.WaitFunc(0.3f, Mark("long"));
    waiter.WaitFunc(0.1f, Mark("short"));
    world.Frame(0.5);  // both are due in the same frame
    EXPECT_EQ(fired, (std::vector<std::string>{"long", "short"}));
}

TEST_F(RoutineTest, StartedInsideARoutineWaitsForTheNextFrame) {
    waiter.RunNextFrame([&] {
        fired.push_back("outer");
        // The wait is already over, but a routine started while routines are running is first
        // looked at in the following frame.
        waiter.WaitFunc(0, Mark("inner"));
    });
    world.Frame(1.0 / 60);
    EXPECT_EQ(fired, std::vector<std::string>{"outer"});
    world.Frame(1.0 / 60);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(RoutineTest, WaitUntilAndEachFrame) {
    bool loaded = false;
    int steps = 0;
    waiter.RunWhenTrue([&] { return loaded; }, Mark("loaded"));
    // Returning true ends the routine, so the count stays at 3 through the remaining frames.
    waiter.RunEachFrame([&] { return ++steps == 3; });
    world.RunFrames(5);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(fired.empty());
    loaded = true;
    world.Frame(1.0 / 60);
    EXPECT_EQ(fired, std::vector<std::string>{"loaded"});
}

TEST_F(RoutineTest, InactiveOwnerCannotStartOne) {
    waiter.Object().SetActive(false);
    // The start is refused and logged, not put off, so activating the object afterwards does not
    // bring it back.
    waiter.WaitFunc(0, Mark("never"));
    waiter.Object().SetActive(true);
    world.RunFrames(2);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(world.GetLog().Contains("was not started"));
}
