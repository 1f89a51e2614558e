// Copies of object trees: described fields, reference redirection, active flags and hooks.
#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Copying an object tree with world.Copy is checked here from field values to hook calls. Part is
// the test component: the fields named in Describe are carried over, while the others start from
// their defaults in the copy, which lets the two hook counters count for the copy alone. The tests
// build a tree, copy it and follow references, positions and active flags into the result.
class Part : public Behaviour {
public:
    int count = 0;
    float speed = 1;
    std::string label;
    Ref<SceneObject> other;
    Ref<Part> partner;
    std::vector<Ref<SceneObject>> list;
    int undescribed = 0;  // runtime state: the copy starts from the default
    int createdCalls = 0, firstFrames = 0;

    void Created() override { ++createdCalls; }
    void FirstFrame() override { ++firstFrames; }

    static void Describe(Description<Part>& d) {
        d.Field("count", &Part::count)
            .Field("speed", &Part::speed)
            .Field("label", &Part::label)
            .Field("other", &Part::other)
            .Field("partner", &Part::partner)
            .Field("list", &Part::list);
    }
};

}  // namespace

TEST(Copy, RedirectsInnerReferencesKeepsOuterOnesAndResetsUndescribedState) {
    World world;
    SceneObject& outside = world.CreateObject("Outside");
    SceneObject& root = world.CreateObject("Car");
    root.SetTag("Player");
    root.SetLayer(8);
    SceneObject& wheel = world.CreateObject("Wheel", &root);
    wheel.transform.localPosition = {1, 0, 2};
    Part& a = root.AddComponent<Part>();
    Part& b = wheel.AddComponent<Part>();
    a.count = 7;
    a.speed = 2.5f;
    a.label = "sedan";
    a.other = &wheel;
    a.partner = &b;
    // One reference out of the tree and one into it, in the same list: the first must stay, the
    // second must move to the copied wheel.
    a.list = {Ref<SceneObject>(&outside), Ref<SceneObject>(&wheel)};
    a.undescribed = 99;
    b.other = &outside;
    // The two parts now refer to each other, so the copy can only redirect both references once
    // both new parts exist.
    b.partner = &a;

    // A quarter turn takes the wheel's offset (1, 0, 2) to (2, 0, -1); added to (10, 0, 0) that is
    // (12, 0, -1).
    SceneObject& copy = world.Copy(root, Vec3{10, 0, 0}, Euler(0, 90, 0));
    SceneObject* copyWheel = copy.FindChild("Wheel");
    ASSERT_NE(copyWheel, nullptr);
    Part* ca = copy.GetComponent<Part>();
    Part* cb = copyWheel->GetComponent<Part>();
    ASSERT_TRUE(ca && cb);
    EXPECT_NE(ca, &a);
    EXPECT_EQ(ca->count, 7);
    EXPECT_EQ(ca->speed, 2.5f);
    EXPECT_EQ(ca->label, "sedan");
    EXPECT_EQ(ca->undescribed, 0);
    EXPECT_EQ(ca->createdCalls, 1);  // an active copy is created during the call
    EXPECT_EQ(ca->firstFrames, 0);
    EXPECT_EQ(ca->other.Get(), copyWheel);
    EXPECT_EQ(ca->partner.Get(), cb);
    EXPECT_EQ(ca->list[0].Get(), &outside);
    EXPECT_EQ(ca->list[1].Get(), copyWheel);
    EXPECT_EQ(cb->other.Get(), &outside);
    EXPECT_EQ(cb->partner.Get(), ca);
    EXPECT_EQ(copy.Tag(), "Player");
    EXPECT_EQ(copy.Layer(), 8);
    EXPECT_TRUE(ApproxEqual(copy.transform.Position(), {10, 0, 0}));
    // The wheel sat 1 right and 2 ahead; after a quarter turn to the right it sits 2 along +X.
    EXPECT_TRUE(ApproxEqual(copyWheel->transform.Position(), {12, 0, -1}));
    EXPECT_EQ(world.FindAllWithTag("Player").size(), 2u);
}

TEST(Copy, CreatedDuringTheCallFirstFrameLaterAndInactiveStaysInactive) {
    World world;
    SceneObject& templ = world.CreateInactiveObject("Template");
    // Inner is created under an inactive parent, so its created hook does not run.
    Part& p = world.CreateObject("Inner", &templ).AddComponent<Part>();
    p.count = 3;
    SceneObject& holder = world.CreateObject("Holder");

    SceneObject& copy = world.Copy(templ, &holder);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(copy.FindChild("Inner")->GetComponent<Part>()->createdCalls, 0);

    // Activating the root reaches the child within the call: createdCalls is 1 at once, while
    // FirstFrame waits for world.Frame.
    copy.SetActive(true);
    Part* cp = copy.FindChild("Inner")->GetComponent<Part>();
    EXPECT_EQ(cp->createdCalls, 1);
    EXPECT_EQ(cp->count, 3);  // fields were in place before the created hook
    EXPECT_EQ(cp->firstFrames, 0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(cp->firstFrames, 1);
    EXPECT_EQ(p.createdCalls, 0);  // the template itself never ran
    EXPECT_EQ(copy.Path(), "Holder/Template");
}
