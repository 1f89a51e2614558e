// The widgets and render data as scene data sees them: known by name, filled from JSON, and
// copied whole with references inside the copy pointing at the copy.
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// Counts calls so the copy test can see which panel a button reached. Describing "Hit" as an
// operation is what lets a binding name it.
class PanelProbe : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void Describe(Description<PanelProbe>& d) { d.Operation("Hit", &PanelProbe::Hit); }
};
DS_REGISTER_COMPONENT(PanelProbe);

// A reader for data without references. FromJson needs some FieldReader, and this one drops any
// request to resolve a reference later, so it suits only fields that hold none.
struct NoRefs : FieldReader {
    void ResolveLater(std::string, const TypeInfo*, std::function<void(Living*)>) override {}
};

// Every type must be registered from its source file, or scene data cannot name it.
TEST(UiSceneDataTest, ComponentsAreKnownByNameWithTheOperationsButtonsBind) {
    // An empty operation list still checks that the type is registered. The operation names are
    // strings that scene bindings use, so renaming one in the engine would break saved data even
    // though the code still compiled.
    struct Case {
        const char* type;
        std::vector<const char*> operations;
    } cases[] = {
        {"Canvas", {}},
        {"UiRect", {}},
        {"TextLabel", {"SetText"}},
        {"Image", {"SetAlpha"}},
        {"Button", {"Click", "SetInteractable"}},
        {"Slider", {"SetValue"}},
        {"SpriteRenderer", {}},
        {"MeshRenderer", {}},
        {"Light", {}},
        {"Camera", {}},
        {"SceneLightingSetup", {}},
        {"PostEffectVolume", {}},
        {"ParticleEmitter", {"Play", "Stop"}},
        {"VisualEffect", {"SendEvent"}},
        {"Animator", {"Play"}},
        {"AudioSource", {"Play", "Stop", "SetVolume"}},
        {"AudioListener", {}},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = ComponentRegistry::Find(c.type);
        // Stops here on failure because the type is dereferenced next; a missing operation below
        // is only recorded, so the others are still reported.
        ASSERT_NE(t, nullptr) << c.type;
        for (const char* o : c.operations)
            EXPECT_NE(t->FindOperation(o), nullptr) << c.type << "." << o;
    }
}

TEST(UiSceneDataTest, AnimatorStatesReadFromJson) {
    World world;
    auto& a = world.CreateObject("Menu").AddComponent<Animator>();
    // Reaches the field through the type description, the same way scene data does, instead of
    // through the C++ member.
    const FieldInfo* states = a.Type().FindField("states");
    ASSERT_NE(states, nullptr);
    NoRefs reader;
    Json data = Json::parse(R"([{"name": "AnimateIntroIn", "next": "Idle", "tracks": [
        {"path": "Intro", "property": "AnchoredPosition", "keys": [{"time": 0, "value": [-800, 0]},
                                                                   {"time": 0.5, "value": [0, 0]}]},
        {"path": "Intro", "property": "Active", "keys": [{"time": 0, "value": [1]}]}]}])");
    // FromJson returns an optional error, so having no value means success. states->at(a) gives
    // the place inside this animator that the data is written to.
    ASSERT_FALSE(states->type->FromJson(states->at(a), data, reader).has_value());
    ASSERT_EQ(a.states.size(), 1u);
    EXPECT_EQ(a.states[0].next, "Idle");
    ASSERT_EQ(a.states[0].tracks.size(), 2u);
    EXPECT_EQ(a.states[0].tracks[0].property, AnimatedProperty::AnchoredPosition);
    // Matches the last key of the first track; the second track has its only key at time 0 and
    // does not shorten the state.
    EXPECT_FLOAT_EQ(a.states[0].Length(), 0.5f);

    // "Rotation" is not an accepted property, so an error must come back.
    auto err = states->type->FromJson(
        states->at(a), Json::parse(R"([{"tracks": [{"property": "Rotation"}]}])"), reader);
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->find("AnchoredPosition"), std::string::npos) << *err;  // lists what it takes
}

TEST(UiSceneDataTest, CopiedPanelsKeepTheirWidgetsAndPointInsideTheCopy) {
    World world;
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& panel = world.CreateObject("Modal", &canvas);
    panel.AddComponent<UiRect>().sizeDelta = {600, 400};
    auto& probe = panel.AddComponent<PanelProbe>();
    SceneObject& close = world.CreateObject("Close", &panel);
    close.AddComponent<UiRect>().anchoredPosition = {250, 150};
    close.AddComponent<Image>().rounded = true;
    auto& button = close.AddComponent<Button>();
    // Aimed at the panel that is about to be copied, so the copied button's binding must be
    // redirected to the new panel.
    Binding b;
    b.target = &panel;
    b.component = "PanelProbe";
    b.operation = "Hit";
    button.onClick.push_back(b);
    SceneObject& bar = world.CreateObject("Bar", &panel);
    bar.AddComponent<UiRect>();
    SceneObject& fill = world.CreateObject("Fill", &bar);
    auto& slider = bar.AddComponent<Slider>();
    // A reference to a component on another object in the panel, two levels below the root that
    // gets copied.
    slider.fillRect = &fill.AddComponent<UiRect>();
    // Skips the bound calls but still moves the fill: its anchorMax.x becomes 0.25, which the last
    // check compares against.
    slider.SetValueWithoutNotify(0.25f);

    // Placed under the same canvas, so original and copy are siblings and both stay active.
    SceneObject& copy = world.Copy(panel, &canvas);
    SceneObject* copyClose = copy.FindChild("Close");
    ASSERT_NE(copyClose, nullptr);
    auto* copyImage = copyClose->GetComponent<Image>();
    auto* copyRect = copyClose->GetComponent<UiRect>();
    auto* copyButton = copyClose->GetComponent<Button>();
    auto* copyProbe = copy.GetComponent<PanelProbe>();
    // The pointers are dereferenced from here on, so a missing widget ends the test.
    ASSERT_TRUE(copyImage && copyRect && copyButton && copyProbe);
    EXPECT_TRUE(copyImage->rounded);
    EXPECT_EQ(copyRect->anchoredPosition, Vec2(250, 150));
    // Had the binding kept its old target, the original probe would count this click instead.
    ASSERT_TRUE(copyButton->Click());
    EXPECT_EQ(probe.hits, 0);
    EXPECT_EQ(copyProbe->hits, 1);  // the copy's own probe

    SceneObject* copyBar = copy.FindChild("Bar");
    SceneObject* copyFill = copy.FindChild("Bar/Fill");
    ASSERT_TRUE(copyBar && copyFill);
    Slider* copySlider = copyBar->GetComponent<Slider>();
    ASSERT_NE(copySlider, nullptr);
    EXPECT_EQ(copySlider->fillRect.Get(), copyFill->GetComponent<UiRect>());
    // Moves the copy to 1 while the original stays at 0.25, so a shared fill would show up in one
    // of the two checks.
    copySlider->SetValue(1);
    EXPECT_FLOAT_EQ(copySlider->fillRect->anchorMax.x, 1);
    EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.25f);  // the original's fill stays put
}

}  // namespace
