// The menu keys' focus: which widget each move reaches from which, on a small screen of
// buttons and a slider; panels that keep the focus to themselves; the back button.
#include <gtest/gtest.h>

#include <map>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiRect.h"

using namespace engine;
using N = NavCommand;

namespace {

class FocusProbe : public Component {
public:
    std::vector<std::string> clicks;
    void Clicked(std::string who) { clicks.push_back(std::move(who)); }
    static void Describe(Description<FocusProbe>& d) {
        d.Operation("Clicked", &FocusProbe::Clicked);
    }
};
DS_REGISTER_COMPONENT(FocusProbe);

// One pixel per canvas unit on a 1920x1080 screen; positions from the centre, y up.
struct FocusTest : ::testing::Test {
    World world;
    SceneObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    FocusProbe& probe = world.CreateObject("Probe").AddComponent<FocusProbe>();
    UiFocus& focus = UiFocus::Of(world);
    std::map<std::string, Component*> w;

    SceneObject& Place(const std::string& name, Vec2 pos, Vec2 size, SceneObject* parent) {
        SceneObject& o = world.CreateObject(name, parent ? parent : &canvasObject);
        auto& r = o.AddComponent<UiRect>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }
    Button& AddButton(const std::string& name, Vec2 pos, bool cancel = false,
                      SceneObject* parent = nullptr) {
        Button& b = Place(name, pos, {200, 80}, parent).AddComponent<Button>();
        b.cancel = cancel;
        Binding call;
        call.target = &probe.Object();
        call.component = "FocusProbe";
        call.operation = "Clicked";
        call.argument = name;
        b.onClick.push_back(call);
        w[name] = &b;
        return b;
    }
    // A B C
    // D S
    //   E      (S a slider, E the back button)
    void Screen() {
        AddButton("A", {-300, 200});
        AddButton("B", {0, 200});
        AddButton("C", {300, 200});
        AddButton("D", {-300, 0});
        Slider& s = Place("S", {0, 0}, {200, 40}, nullptr).AddComponent<Slider>();
        w["S"] = &s;
        AddButton("E", {0, -200}, true);
    }
    std::string Focused() const {
        Component* c = focus.Focused();
        return c ? c->Object().Name() : "nothing";
    }
};

TEST_F(FocusTest, EachMoveGoesToTheNearestWidgetThatWay) {
    Screen();
    struct Case {
        const char* from;
        N move;
        const char* to;
    };
    const Case cases[] = {
        {"A", N::Right, "B"},    {"B", N::Right, "C"}, {"C", N::Right, "C"},
        {"A", N::Down, "D"},     {"B", N::Down, "S"},  {"S", N::Down, "E"},
        {"D", N::Right, "S"},    {"E", N::Up, "S"},    {"C", N::Down, "S"},
        {"E", N::Left, "D"},     {"A", N::Up, "A"},    {"D", N::Up, "A"},
        {"C", N::Next, "D"},     {"E", N::Next, "A"},  {"A", N::Previous, "E"},
        {"S", N::Previous, "D"},
    };
    for (const Case& c : cases) {
        focus.FocusOn(w[c.from]);
        focus.Apply(c.move);
        EXPECT_EQ(Focused(), c.to) << c.from << " " << int(c.move);
    }
    // A hidden widget is passed over.
    w["B"]->Object().SetActive(false);
    focus.FocusOn(w["A"]);
    focus.Apply(N::Right);
    EXPECT_EQ(Focused(), "C");
    // Nor is one the mouse could not press for what lies over it.
    Place("Cover", {300, 200}, {260, 120}, nullptr).AddComponent<Image>().blocksClicks = true;
    focus.FocusOn(w["A"]);
    focus.Apply(N::Right);
    EXPECT_EQ(Focused(), "S");
}

TEST_F(FocusTest, TheFirstKeyShowsTheFocusEnterPressesAndSlidersMoveSideways) {
    Screen();
    auto& slider = static_cast<Slider&>(*w["S"]);
    slider.maxValue = 10;
    EXPECT_EQ(Focused(), "nothing");
    focus.Apply(N::Accept);  // shows where it is, presses nothing
    EXPECT_EQ(Focused(), "A");
    EXPECT_TRUE(probe.clicks.empty());
    focus.Apply(N::Accept);
    EXPECT_EQ(probe.clicks, std::vector<std::string>{"A"});
    focus.FocusOn(&slider);
    focus.Apply(N::Right);
    focus.Apply(N::Right);
    focus.Apply(N::Left);
    EXPECT_FLOAT_EQ(slider.value, 1);
    EXPECT_EQ(Focused(), "S");
    focus.Hide();  // the mouse took over
    EXPECT_EQ(Focused(), "nothing");
}

TEST_F(FocusTest, APanelKeepsTheFocusAndEscPressesItsBackButton) {
    Screen();
    Input& input = world.Service<Input>();
    focus.FocusOn(w["C"]);
    // A dimmed screen over everything, and the panel's buttons on it.
    SceneObject& dim = Place("Dim", {0, 0}, {0, 0}, nullptr);
    auto& r = *dim.GetComponent<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    dim.AddComponent<Image>().blocksClicks = true;
    AddButton("Yes", {-150, 0}, false, &dim);
    AddButton("No", {150, 0}, true, &dim);
    focus.Step();
    EXPECT_EQ(Focused(), "No");  // a panel opens on its way out
    focus.Apply(N::Left);
    EXPECT_EQ(Focused(), "Yes");
    focus.Apply(N::Up);  // nothing behind the panel is reached
    EXPECT_EQ(Focused(), "Yes");

    // Esc presses the panel's back button, not the screen's, and does not pause as well.
    input.SetHeld(InputAction::Pause, true);
    input.PushNav(N::Back);
    focus.Step();
    EXPECT_EQ(probe.clicks, std::vector<std::string>{"No"});
    EXPECT_FALSE(input.Pressed(InputAction::Pause));

    // Closed, the focus goes back where it was before the panel.
    dim.SetActive(false);
    focus.Step();
    EXPECT_EQ(Focused(), "C");

    // While a screen waits for a key, the menu keys move nothing.
    input.capturing = true;
    input.PushNav(N::Left);
    focus.Step();
    EXPECT_EQ(Focused(), "C");
}

TEST_F(FocusTest, ADrivingScreenTakesNoMenuKeys) {
    Screen();
    canvas.keyboardNavigation = false;
    EXPECT_TRUE(focus.Candidates().empty());
    focus.Apply(N::Down);
    EXPECT_EQ(Focused(), "nothing");
    world.Service<Input>().PushNav(N::Back);
    focus.Step();
    EXPECT_TRUE(probe.clicks.empty());
}

}  // namespace
