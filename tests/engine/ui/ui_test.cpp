// Widget layout on screens of different sizes, routing clicks, and buttons and sliders
// running their bound calls.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// Records what bindings do: hits counts calls, and levels keeps each value passed, in order.
class UiProbe : public Component {
public:
    int hits = 0;
    std::vector<float> levels;
    void Hit() { ++hits; }
    void SetLevel(float v) { levels.push_back(v); }
    static void Describe(Description<UiProbe>& d) {
        d.Operation("Hit", &UiProbe::Hit).Operation("SetLevel", &UiProbe::SetLevel);
    }
};
DS_REGISTER_COMPONENT(UiProbe);

// Builds a call on the target's UiProbe. With passValue set, the widget's own value becomes the
// argument, which is how a slider feeds SetLevel.
Binding Call(SceneObject& target, std::string op, bool passValue = false) {
    Binding b;
    b.target = &target;
    b.component = "UiProbe";
    b.operation = std::move(op);
    b.passValue = passValue;
    return b;
}

// Compares in screen pixels, y measured down from the top, with a small allowance for float
// rounding.
void ExpectRect(ScreenRect r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Members are built in the order written, so world must come first. The probe's object sits
// outside the canvas and stays active when a test hides the canvas.
struct UiTest : ::testing::Test {
    World world;
    SceneObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    SceneObject& probeObject = world.CreateObject("Probe");
    UiProbe& probe = probeObject.AddComponent<UiProbe>();

    // A null parent means the canvas itself.
    UiRect& Widget(const char* name, SceneObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size,
                   Vec2 pivot = {0.5f, 0.5f}) {
        SceneObject& o = world.CreateObject(name, parent ? parent : &canvasObject);
        auto& r = o.AddComponent<UiRect>();
        r.anchorMin = aMin;
        r.anchorMax = aMax;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        r.pivot = pivot;
        return r;
    }
    // Anchors and pivot at the lower left make pos the button's lower-left corner in its parent:
    // pos {100, 100} with size {100, 100} covers 100 to 200 both ways. Each button starts with one
    // bound "Hit".
    Button& ButtonAt(const char* name, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        UiRect& r = Widget(name, parent, {0, 0}, {0, 0}, pos, size, {0, 0});
        Button& b = r.Object().AddComponent<Button>();
        b.onClick.push_back(Call(probeObject, "Hit"));
        return b;
    }
};

TEST_F(UiTest, CanvasScaleFollowsScreenAndMatchSetting) {
    // The width and height ratios to the 1920x1080 reference are blended as powers, not averaged.
    // At 3840x540 they are 2 and 0.5, and match 0.5 gives sqrt(2 * 0.5) = 1, where a plain average
    // would give 1.25.
    struct Case {
        Vec2 screen;
        float match;
        bool scaled;
        float expected;
    } cases[] = {
        {{1920, 1080}, 0.5f, true, 1.0f}, {{960, 540}, 0.5f, true, 0.5f},
        {{3840, 1080}, 0.0f, true, 2.0f},  // width only
        {{3840, 1080}, 1.0f, true, 1.0f},  // height only
        {{3840, 540}, 0.5f, true, 1.0f},   // twice as wide, half as tall
        {{1280, 720}, 0.5f, false, 1.0f},  // constant pixel size
    };
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        canvas.scaleWithScreenSize = c.scaled;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(UiTest, ScreenRectsFromAnchorsPivotAndScale) {
    // Reference 1920x1080 on a 960x540 screen: half a pixel per canvas unit.
    Vec2 screen{960, 540};
    // 200x100 units become 100x50 pixels around the screen centre at 480, 270, so the left edge is
    // 430 and the top 245.
    UiRect& centered = Widget("Centered", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // The pivot is the rectangle's own top-right corner, set 20 units (10 pixels) in from the
    // screen's. The right edge is then 950, and a width of 50 puts the left at 900.
    UiRect& topRight = Widget("TopRight", nullptr, {1, 1}, {1, 1}, {-20, -20}, {100, 50}, {1, 1});
    UiRect& bottomBar =
        Widget("BottomBar", nullptr, {0, 0}, {1, 0}, {0, 40}, {-100, 80}, {0.5f, 0});
    UiRect& full = Widget("Full", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // A child stretched over the left half of the bottom bar, inset by 10 units on every side.
    UiRect& inset = Widget("Inset", &bottomBar.Object(), {0, 0}, {0.5f, 1}, {0, 0}, {-20, -20});
    UiRect& popped = Widget("Popped", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // Local scale shrinks the rectangle about its pivot, so its centre stays at 480, 270 while the
    // size halves to 50x25.
    popped.Object().transform.localScale = {0.5f, 0.5f, 1};
    SceneObject& plain = world.CreateObject("Plain", &topRight.Object());

    ExpectRect(ScreenRectOf(centered.Object(), screen), 430, 245, 100, 50);
    ExpectRect(ScreenRectOf(topRight.Object(), screen), 900, 10, 50, 25);
    // 1820 wide, 80 tall, 40 units up from the bottom edge.
    ExpectRect(ScreenRectOf(bottomBar.Object(), screen), 25, 480, 910, 40);
    ExpectRect(ScreenRectOf(full.Object(), screen), 0, 0, 960, 540);
    ExpectRect(ScreenRectOf(inset.Object(), screen), 30, 485, 445, 30);
    ExpectRect(ScreenRectOf(popped.Object(), screen), 455, 257.5f, 50, 25);
    // No rectangle of its own: the parent's.
    ExpectRect(ScreenRectOf(plain, screen), 900, 10, 50, 25);

    // The same layout keeps its proportions on a wider screen (match 0.5: scale sqrt(2)).
    ScreenRect wide = ScreenRectOf(topRight.Object(), {3840, 1080});
    float k = std::sqrt(2.0f);
    ExpectRect(wide, 3840 - 120 * k, 20 * k, 100 * k, 50 * k);
}

TEST_F(UiTest, HitTestFindsTopmostActiveInteractableButton) {
    Vec2 screen{1920, 1080};  // one pixel per unit; y flips: unit y 0..100 is pixels 980..1080
    // Covers units 0 to 400 both ways, so it lies behind the other buttons and is what a hit falls
    // through to when one of them does not count.
    Button& back = ButtonAt("Back", {0, 0}, {400, 400});
    Button& front = ButtonAt("Front", {100, 100}, {100, 100});  // later sibling: on top
    Button& child = ButtonAt("Child", {0, 0}, {50, 50}, &back.Object());
    Button& hidden = ButtonAt("Hidden", {300, 0}, {100, 100});
    Button& locked = ButtonAt("Locked", {0, 300}, {100, 100});

    // Lets the checks below use canvas units counted up from the bottom, turning them into screen
    // pixels counted down from the top.
    auto at = [&](float x, float y) { return HitTestButton(world, {x, 1080 - y}, screen); };
    EXPECT_EQ(at(150, 150), &front);
    EXPECT_EQ(at(25, 25), &child);  // children draw over their parent
    EXPECT_EQ(at(250, 250), &back);
    EXPECT_EQ(at(500, 500), nullptr);

    // The point 350, 50 lies in both Hidden and Back; with Hidden inactive, Back takes it.
    hidden.Object().SetActive(false);
    EXPECT_EQ(at(350, 50), &back);  // an inactive button is not there
    locked.interactable = false;
    EXPECT_EQ(at(50, 350), &back);  // nor is one that cannot be pressed

    // A modal's blocking backdrop drawn after them stops every click below it.
    UiRect& backdrop = Widget("Backdrop", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop.Object().AddComponent<Image>().blocksClicks = true;
    // The backdrop has no button, so the hit ends there with nothing, although Front lies at this
    // point.
    EXPECT_EQ(at(150, 150), nullptr);
    // A child of the backdrop draws over it and can therefore still be hit.
    Button& ok = ButtonAt("Ok", {120, 120}, {20, 20}, &backdrop.Object());
    EXPECT_EQ(at(130, 130), &ok);

    // A canvas sorted later draws on top of this one.
    SceneObject& overlay = world.CreateObject("Overlay");
    overlay.AddComponent<Canvas>().sortOrder = 5;
    SceneObject& top = world.CreateObject("Top", &overlay);
    UiRect& tr = top.AddComponent<UiRect>();
    // All three at zero put the rectangle's lower-left corner at the canvas's, so its 1000x1000
    // units cover the tested point.
    tr.anchorMin = tr.anchorMax = tr.pivot = {0, 0};
    tr.sizeDelta = {1000, 1000};
    Button& overlayButton = top.AddComponent<Button>();
    // Sort order decides before the order within a canvas: 1 is below the overlay's 5, so the
    // overlay wins, while 10 below puts "Ok" back on top.
    canvas.sortOrder = 1;
    EXPECT_EQ(at(130, 130), &overlayButton);
    canvas.sortOrder = 10;
    EXPECT_EQ(at(130, 130), &ok);
}

TEST_F(UiTest, ClickRunsBindingsOnlyWhenInteractableAndActive) {
    Button& b = ButtonAt("B", {0, 0}, {10, 10});
    // ButtonAt already bound one call, so each successful click adds 2 hits: 2, then 4, then 6
    // through the test, with refused clicks adding none.
    b.onClick.push_back(Call(probeObject, "Hit"));  // two calls, run in order
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(probe.hits, 2);

    b.interactable = false;
    EXPECT_FALSE(b.Click());
    EXPECT_EQ(b.Tint(), b.disabledColor);
    b.interactable = true;
    b.SetPressed(true);
    EXPECT_EQ(b.Tint(), b.pressedColor);

    // The button's own active flag is untouched; it is refused because its parent is inactive.
    canvasObject.SetActive(false);  // hidden with its screen
    EXPECT_FALSE(b.Click());
    EXPECT_FALSE(b.Pressed());  // a hidden button lets go
    canvasObject.SetActive(true);
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(probe.hits, 4);

    // A binding whose target is gone is logged, the others still run.
    SceneObject& gone = world.CreateObject("Gone");
    gone.AddComponent<UiProbe>();
    // Put in front of the working calls, so if a lost target stopped the run, hits would stay at
    // 4.
    b.onClick.insert(b.onClick.begin(), Call(gone, "Hit"));
    world.Destroy(gone);
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(probe.hits, 6);
    EXPECT_TRUE(world.GetLog().Contains("target is gone"));
}

TEST_F(UiTest, PressButtonByPathSaysWhyItCannot) {
    ButtonAt("Ok", {0, 0}, {10, 10});
    Button& locked = ButtonAt("Locked", {0, 0}, {10, 10});
    locked.interactable = false;
    // Two siblings share this name, so the path cannot pick one and the press must be refused.
    ButtonAt("Twice", {0, 0}, {10, 10});
    ButtonAt("Twice", {0, 0}, {10, 10});
    Button& hidden = ButtonAt("Hidden", {0, 0}, {10, 10});
    hidden.Object().SetActive(false);

    // The last three cases cover paths that never reach a single button: an ambiguous name, an
    // unknown one, and an object without a Button.
    struct Case {
        const char* path;
        bool pressed;
        const char* why;
    } cases[] = {
        {"Canvas/Ok", true, ""},
        {"Canvas/Locked", false, "not interactable"},
        {"Canvas/Hidden", false, "not active"},
        {"Canvas/Twice", false, "more than one"},
        {"Canvas/Missing", false, "no such object"},
        {"Probe", false, "not a button"},
    };
    for (const Case& c : cases) {
        // The probe keeps counting across cases, so each case compares with its count from just
        // before.
        int before = probe.hits;
        std::string why;
        EXPECT_EQ(PressButton(world, c.path, &why), c.pressed) << c.path;
        EXPECT_EQ(probe.hits - before, c.pressed ? 1 : 0) << c.path;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
    }
}

TEST_F(UiTest, SliderClampsRoundsAndPassesItsValue) {
    SceneObject& o = world.CreateObject("Volume", &canvasObject);
    o.AddComponent<UiRect>();
    Slider& s = o.AddComponent<Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    // passValue is on, so SetLevel receives the slider's value.
    s.onValueChanged.push_back(Call(probeObject, "SetLevel", true));

    // The steps run on one slider, each starting from the value the last one left. After 3.6 has
    // rounded to 4, setting 4.2 also rounds to 4, so nothing changed and no call is made.
    struct Step {
        bool whole;
        float set;
        float expected;
        bool notifies;
    } steps[] = {
        {false, 2.5f, 2.5f, true}, {false, 2.5f, 2.5f, false},  // same value: no call
        {false, 12, 10, true},                                  // clamped to the top
        {false, -3, 0, true},                                   // and the bottom
        {true, 3.6f, 4, true},                                  // whole numbers round
        {true, 4.2f, 4, false},                                 // ... and may land where they were
    };
    // Expected number of calls so far. Checking it after each step catches an extra call as well
    // as a missing one.
    size_t calls = 0;
    for (const Step& st : steps) {
        s.wholeNumbers = st.whole;
        s.SetValue(st.set);
        EXPECT_FLOAT_EQ(s.value, st.expected) << "set " << st.set;
        if (st.notifies) ++calls;
        ASSERT_EQ(probe.levels.size(), calls) << "set " << st.set;
        if (st.notifies) {
            EXPECT_FLOAT_EQ(probe.levels.back(), st.expected);
        }
    }
    // The value changes without a bound call; over a range of 0 to 10, 7 is 0.7 normalised.
    s.SetValueWithoutNotify(7);
    EXPECT_EQ(probe.levels.size(), calls);
    EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.7f);
}

TEST_F(UiTest, SliderMovesItsFillAndHandle) {
    SceneObject& o = world.CreateObject("Slider", &canvasObject);
    o.AddComponent<UiRect>().sizeDelta = {200, 20};
    SceneObject& fill = world.CreateObject("Fill", &o);
    SceneObject& handle = world.CreateObject("Handle", &o);
    Slider& s = o.AddComponent<Slider>();
    // Both parts are assigned before SetValue, so that call has a fill and a handle to move.
    s.fillRect = &fill.AddComponent<UiRect>();
    s.handleRect = &handle.AddComponent<UiRect>();
    s.SetValue(0.25f);
    // The reference size, so one canvas unit is one pixel: a quarter of the 200-unit track is 50
    // pixels, both for the fill's width and for the handle's centre.
    Vec2 screen{1920, 1080};
    ScreenRect track = ScreenRectOf(o, screen);
    ScreenRect f = ScreenRectOf(fill, screen);
    EXPECT_NEAR(f.x, track.x, 1e-3f);
    EXPECT_NEAR(f.width, 50, 1e-3f);
    EXPECT_NEAR(ScreenRectOf(handle, screen).Center().x, track.x + 50, 1e-3f);
}

}  // namespace
