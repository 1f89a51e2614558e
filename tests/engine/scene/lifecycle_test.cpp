// Lifecycle hooks, frame order, execution order, destroy and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Checks the order in which World runs hooks, and what activation, destruction, scene swaps and
// searches by type do to objects. Behaviours and callbacks add lines to one shared journal through
// Note; the WorldTest fixture points it at its own list, and Take hands over the lines so far and
// empties that list. A test builds objects, advances the world with Frame or RunFrames and
// compares the exact lines, so lines left from the setup must be taken first.
std::vector<std::string>* journal = nullptr;
void Note(const std::string& s) {
    if (journal) journal->push_back(s);
}

class Recorder : public Behaviour {
public:
    std::string label = "r";
    void Created() override { Note(label + ".created"); }
    void Activated() override { Note(label + ".activated"); }
    void FirstFrame() override { Note(label + ".first"); }
    void PerFrame() override { Note(label + ".frame"); }
    void PerPhysicsStep() override { Note(label + ".physics"); }
    void LatePerFrame() override { Note(label + ".late"); }
    void Deactivated() override { Note(label + ".deactivated"); }
    void Destroyed() override { Note(label + ".destroyed"); }
};

// Runs before everything else, the way the game manager does.
class EarlyRecorder : public Recorder {
public:
    // The lower number runs earlier within each phase, not ahead of the whole frame: its late hook
    // still comes after the other components' frame hooks.
    static void Describe(Description<EarlyRecorder>& d) { d.Order(-100); }
};

class FrameOnly : public Behaviour {
public:
    void PerFrame() override { Note(name + ".frame"); }
    std::string name = "f";
};

class Thrower : public Behaviour {
public:
    void PerFrame() override { throw std::runtime_error("boom"); }
};

// Stands in for the physics engine. Its line in the journal shows that the components' physics
// hooks run before the step itself.
class StepCounter : public PhysicsStepper {
public:
    int steps = 0;
    void Step(double) override {
        ++steps;
        Note("physics.step");
    }
};

struct WorldTest : ::testing::Test {
    std::vector<std::string> notes;
    World world;
    WorldTest() { journal = &notes; }
    // This body runs before the members are torn down, so a hook that runs while the world is
    // destroyed finds no journal and adds nothing.
    ~WorldTest() override { journal = nullptr; }
    // The exchange empties the list in place, so the journal pointer stays valid for later lines.
    std::vector<std::string> Take() { return std::exchange(notes, {}); }
};

// On an active object AddComponent runs the created and activated hooks before it returns, so
// those two lines still carry the default label "r". On an inactive object the hooks wait, and the
// label given here is already set when they run.
template <class T>
T& Add(SceneObject& o, std::string label) {
    T& r = o.AddComponent<T>();
    r.label = std::move(label);
    return r;
}

}  // namespace

TEST_F(WorldTest, OneFrameRunsThePhasesInOrder) {
    StepCounter physics;
    world.SetPhysics(&physics);
    world.SetFrameInput([](World&) { Note("input"); });
    world.SetSceneSwap([](World&) { Note("swap"); });
    world.SetDraw([](World&) { Note("draw"); });
    SceneObject& o = world.CreateObject("o");
    Recorder& r = o.AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.created", "r.activated"}));
    // Queued before the frame starts, so it runs in that frame, between the frame hooks and the
    // late hooks.
    r.RunNextFrame([] { Note("routine"); });
    world.Frame(0.02);
    EXPECT_EQ(Take(), (std::vector<std::string>{"input", "r.first", "r.physics", "physics.step",
                                                "r.frame", "routine", "r.late", "swap", "draw"}));
}

TEST_F(WorldTest, PhysicsStepsFollowScaledTime) {
    StepCounter physics;
    world.SetPhysics(&physics);
    world.RunFrames(60);  // one second of 1/60 frames makes 50 steps of 0.02
    EXPECT_EQ(physics.steps, 50);
    world.GetTime().timeScale = 0;
    world.RunFrames(60);
    EXPECT_EQ(physics.steps, 50);
    world.GetTime().timeScale = 1;
    world.Frame(10.0);  // a stall is not caught up step by step
    // Ten seconds would be 500 steps of 0.02, but one frame runs no more than maxStepsPerFrame.
    EXPECT_EQ(physics.steps, 50 + world.GetTime().maxStepsPerFrame);
}

TEST_F(WorldTest, GameStepsCountWholeSixtiethsOfScaledTime) {
    struct Case {
        double frame;  // real seconds per frame
        float scale;
        int frames;
        int steps;  // game steps over all the frames
    };
    // The cases with time running each add up to one scaled second, hence 60 steps: 144 frames of
    // 1/144 s, 20 frames of 1/20 s with about three steps each, or 120 frames of 1/60 s at half
    // speed.
    for (Case c :
         {Case{1.0 / 60, 1, 60, 60}, Case{1.0 / 144, 1, 144, 60}, Case{1.0 / 20, 1, 20, 60},
          Case{1.0 / 60, 0, 600, 0}, Case{1.0 / 60, 0.5f, 120, 60}}) {
        World w;
        w.GetTime().timeScale = c.scale;
        int steps = 0, most = 0;
        for (int i = 0; i < c.frames; ++i) {
            w.Frame(c.frame);
            steps += w.GetTime().gameSteps;
            most = std::max(most, w.GetTime().gameSteps);
        }
        EXPECT_EQ(steps, c.steps) << c.frame << " s at " << c.scale;
        // The total alone would also accept a frame with no step followed by one with two, so the
        // largest count is checked too. Comparing the doubles exactly works because both come from
        // the same expression.
        if (c.frame == 1.0 / 60 && c.scale == 1) {
            EXPECT_EQ(most, 1) << "one a headless frame";
        }
    }
}

TEST_F(WorldTest, InactiveObjectsGetNoHooksUntilActivated) {
    SceneObject& parent = world.CreateInactiveObject("parent");
    SceneObject& child = world.CreateObject("child", &parent);
    Add<Recorder>(child, "c");
    world.RunFrames(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.created", "c.activated"}));
    // This is the third frame: time goes from 0.033 to 0.05 s and passes 0.04, so a physics step
    // falls in it.
    world.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.first", "c.physics", "c.frame", "c.late"}));

    parent.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.deactivated"}));
    world.RunFrames(3);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);  // created and first frame run only once
    // The seventh frame goes from 0.1 to 0.117 s, short of the next physics step at 0.12, so no
    // physics line is expected.
    world.Frame(1.0 / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.activated", "c.frame", "c.late"}));
}

TEST_F(WorldTest, ExecutionOrderThenCreationOrder) {
    SceneObject& o = world.CreateObject("o");
    o.AddComponent<FrameOnly>().name = "a";
    Add<EarlyRecorder>(o, "early");
    o.AddComponent<FrameOnly>().name = "b";
    // Drops the created and activated lines that EarlyRecorder wrote while it was added.
    Take();
    world.Frame(1.0 / 120);  // short frame: no physics step
    EXPECT_EQ(Take(), (std::vector<std::string>{"early.first", "early.frame", "a.frame", "b.frame",
                                                "early.late"}));
}

TEST_F(WorldTest, ComponentAddedDuringFrameStartsNextFrame) {
    struct Spawner : Behaviour {
        bool done = false;
        void PerFrame() override {
            if (done) return;
            done = true;
            Object().AddComponent<FrameOnly>().name = "late-comer";
        }
    };
    SceneObject& o = world.CreateObject("o");
    o.AddComponent<Spawner>();
    world.Frame(1.0 / 120);
    EXPECT_TRUE(Take().empty());
    world.Frame(1.0 / 120);
    EXPECT_EQ(Take(), (std::vector<std::string>{"late-comer.frame"}));
}

TEST_F(WorldTest, DisabledComponentSkipsFrameHooks) {
    SceneObject& o = world.CreateObject("o");
    Recorder& r = Add<Recorder>(o, "r");
    r.SetEnabled(false);
    // The first-frame hook has not run yet. It is held back while the component is disabled and
    // comes in the first frame after it is enabled again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.created", "r.activated", "r.deactivated"}));
    world.Frame(1.0 / 120);
    EXPECT_TRUE(Take().empty());
    r.SetEnabled(true);
    world.Frame(1.0 / 120);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.activated", "r.first", "r.frame", "r.late"}));
}

TEST_F(WorldTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    SceneObject& o = world.CreateObject("Car");
    o.AddComponent<Thrower>();
    o.AddComponent<FrameOnly>().name = "after";
    world.Frame(1.0 / 120);
    EXPECT_EQ(Take(), (std::vector<std::string>{"after.frame"}));
    EXPECT_TRUE(world.GetLog().Contains("PerFrame on Car failed: boom"));
}

TEST_F(WorldTest, DestroyIsImmediateAndMemoryGoesAtFrameEnd) {
    SceneObject& parent = world.CreateObject("parent");
    parent.SetTag("Player");
    SceneObject& child = world.CreateObject("child", &parent);
    Recorder& r = Add<Recorder>(child, "c");
    // A Ref empties as soon as its target is destroyed, although the memory is held until the
    // frame ends. Using it then throws instead of reaching the dead object.
    Ref<Recorder> ref(&r);
    Ref<SceneObject> childRef(&child);
    world.Frame(1.0 / 120);
    Take();

    world.Destroy(parent);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.deactivated", "c.destroyed"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_THROW(ref->label, EmptyReference);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(world.Find("parent/child"), nullptr);
    EXPECT_EQ(world.ObjectCount(), 2u);  // still held until the frame ends
    world.Frame(1.0 / 120);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, DestroyingAComponentLeavesItsObject) {
    SceneObject& o = world.CreateObject("o");
    Recorder& r = Add<Recorder>(o, "r");
    Take();
    world.Destroy(r);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.deactivated", "r.destroyed"}));
    // The component cannot be found from the moment it is destroyed; the object's own list is
    // checked only after a frame has released it.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    world.Frame(1.0 / 120);
    EXPECT_TRUE(o.Components().empty());
    EXPECT_TRUE(Take().empty());
}

TEST_F(WorldTest, SceneSwapKeepsObjectsMarkedToSurvive) {
    SceneObject& keeper = world.CreateObject("GameManager");
    // The inner call makes Level first, as the parent. Level is not kept, so Inner survives only
    // because keeping it detaches it.
    SceneObject& inner = world.CreateObject("Inner", &world.CreateObject("Level"));
    SceneObject& plain = world.CreateObject("Plain");
    world.KeepAcrossLoads(keeper);
    world.KeepAcrossLoads(inner);  // a kept child becomes a root of its own
    world.DestroySceneObjects();
    world.Frame(1.0 / 60);
    EXPECT_TRUE(keeper.IsAlive());
    EXPECT_TRUE(inner.IsAlive());
    EXPECT_EQ(inner.Parent(), nullptr);
    EXPECT_EQ(world.Find("Plain"), nullptr);
    (void)plain;
    EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(WorldTest, SingletonReferencesStartEmptyInEveryWorld) {
    // Static, so it outlives the world it points into; the end of that world has to empty it.
    static Ref<Recorder> instance;
    {
        World first;
        instance = &first.CreateObject("gm").AddComponent<Recorder>();
        EXPECT_TRUE(instance);
    }
    EXPECT_FALSE(instance);
}

TEST_F(WorldTest, AnObjectActivatedDuringAFrameStartsInTheNextFirstFramePhase) {
    struct Switcher : Behaviour {
        Ref<SceneObject> target;
        void PerFrame() override {
            // The second test makes the switch happen once; later frames leave the target alone.
            if (!target || target->ActiveSelf()) return;
            target->SetActive(true);
            Note("switched");  // the step that activated it finishes first
        }
    };
    SceneObject& hidden = world.CreateInactiveObject("hidden");
    Add<Recorder>(hidden, "h");
    world.CreateObject("switch").AddComponent<Switcher>().target = &hidden;
    world.Frame(1.0 / 120);
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.created", "h.activated", "switched"}));
    world.Frame(1.0 / 120);
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.first", "h.frame", "h.late"}));
}

namespace {
// Counts the recorders the world can see when it is created.
class Census : public Behaviour {
public:
    size_t seen = 0;
    void Created() override { seen = GetWorld().FindComponents<Recorder>().size(); }
};

std::vector<std::string> Labels(const std::vector<Recorder*>& found) {
    std::vector<std::string> out;
    for (const Recorder* r : found) out.push_back(r->label);
    return out;
}
}  // namespace

// The world remembers searches by type: every change that could alter one must show in the
// next answer, in creation order, derived types included.
TEST_F(WorldTest, SearchesByTypeFollowEveryChange) {
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b", &a);
    SceneObject& c = world.CreateObject("c");
    Add<Recorder>(b, "b1");
    // Added after b1 but expected before it: results follow the order of the objects, then the
    // order of components on each. In the same way b2 is added after c1 and still listed ahead of
    // it.
    Recorder& early = Add<EarlyRecorder>(a, "a1");
    Recorder* late = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> active, all;
    };
    // The steps build on each other and must run in this order. Each needs at least one active
    // recorder, because the check on the single search reads the front of that list.
    std::vector<Step> steps = {
        {"as made", [] {}, {"a1", "b1"}, {"a1", "b1"}},
        {"a component added",
         [&] { late = &Add<Recorder>(c, "c1"); },
         {"a1", "b1", "c1"},
         {"a1", "b1", "c1"}},
        {"a parent switched off", [&] { a.SetActive(false); }, {"c1"}, {"a1", "b1", "c1"}},
        {"a switched-off branch gains one",
         [&] { Add<Recorder>(b, "b2"); },
         {"c1"},
         {"a1", "b1", "b2", "c1"}},
        {"the parent back on",
         [&] { a.SetActive(true); },
         {"a1", "b1", "b2", "c1"},
         {"a1", "b1", "b2", "c1"}},
        {"a component destroyed",
         [&] { world.Destroy(early); },
         {"b1", "b2", "c1"},
         {"b1", "b2", "c1"}},
        {"an object destroyed", [&] { world.Destroy(c); }, {"b1", "b2"}, {"b1", "b2"}},
        {"the frame releases them", [&] { world.Frame(1.0 / 120); }, {"b1", "b2"}, {"b1", "b2"}},
        {"an inactive object made",
         [&] { Add<Recorder>(world.CreateInactiveObject("d"), "d1"); },
         {"b1", "b2"},
         {"b1", "b2", "d1"}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Labels(world.FindComponents<Recorder>()), s.active) << s.what;
        EXPECT_EQ(Labels(world.FindComponents<Recorder>(true)), s.all) << s.what;
        EXPECT_EQ(world.FindComponent<Recorder>()->label, s.active.front()) << s.what;
    }
    EXPECT_EQ(world.FindComponent<EarlyRecorder>(), nullptr);
    EXPECT_NE(late, nullptr);
    // A created hook already sees the world as it is at that moment.
    SceneObject& e = world.CreateInactiveObject("e");
    Add<Recorder>(e, "e1");
    Census& census = e.AddComponent<Census>();
    e.SetActive(true);
    // b1, b2 and e1 are counted. The recorder d1 sits on an inactive object, and the census hook
    // waited until e was switched on, so e1 is already visible to it.
    EXPECT_EQ(census.seen, 3u);
}
