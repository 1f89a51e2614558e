// Scene objects: hierarchy, active flags, lookups, placement and the math conventions.
#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace engine;

// Checks scene objects without running a frame: a test builds a small tree, changes it and reads
// the answer straight back, so flags, tags, paths and placement must be right as soon as a call
// returns. The math test compares rotations with directions worked out by hand, which pins down
// the axes, signs and rotation order that the placement tests rely on. The object tests each make
// their own World, so none depends on another.
TEST(Objects, ActiveInHierarchyFollowsEveryAncestor) {
    struct Case {
        bool root, mid, leaf, expected;
    };
    for (Case c : {Case{true, true, true, true}, Case{false, true, true, false},
                   Case{true, false, true, false}, Case{true, true, false, false}}) {
        World w;
        SceneObject& root = w.CreateObject("root");
        SceneObject& mid = w.CreateObject("mid", &root);
        SceneObject& leaf = w.CreateObject("leaf", &mid);
        leaf.SetActive(c.leaf);
        mid.SetActive(c.mid);
        root.SetActive(c.root);
        // True only when all three flags are on. With just the root off the leaf is inactive, yet
        // its own flag still reads true.
        EXPECT_EQ(leaf.ActiveInHierarchy(), c.expected);
        EXPECT_EQ(leaf.ActiveSelf(), c.leaf);
    }
}

TEST(Objects, FindByTagSkipsInactiveAndKeepsCreationOrder) {
    World w;
    SceneObject& a = w.CreateObject("a");
    SceneObject& b = w.CreateObject("b");
    SceneObject& c = w.CreateObject("c");
    c.SetTag("TrackHolder");
    a.SetTag("TrackHolder");  // tagged later, still first by creation
    b.SetTag("TrackHolder");
    EXPECT_EQ(w.FindWithTag("TrackHolder"), &a);
    a.SetActive(false);
    EXPECT_EQ(w.FindWithTag("TrackHolder"), &b);
    EXPECT_EQ(w.FindAllWithTag("TrackHolder"), (std::vector<SceneObject*>{&b, &c}));
    // An object has one tag, so setting a new one takes it out of the old tag's answers.
    b.SetTag("Other");
    EXPECT_EQ(w.FindAllWithTag("TrackHolder"), (std::vector<SceneObject*>{&c}));
    EXPECT_EQ(w.FindWithTag("Missing"), nullptr);
}

TEST(Objects, FindByPathIncludesInactiveAndReportsDuplicates) {
    World w;
    SceneObject& canvas = w.CreateObject("Canvas");
    SceneObject& panel = w.CreateInactiveObject("Panel", &canvas);
    SceneObject& button = w.CreateObject("Button", &panel);
    w.CreateObject("Button", &panel);
    // Two buttons share this path; Find gives the one made first and FindAll gives both.
    EXPECT_EQ(w.Find("Canvas/Panel/Button"), &button);
    EXPECT_EQ(w.Find("/Canvas/Panel"), &panel);
    EXPECT_EQ(w.FindAll("Canvas/Panel/Button").size(), 2u);
    EXPECT_EQ(w.Find("Canvas/Nothing"), nullptr);
    // The path starts below the canvas, so it leaves out the canvas's own name.
    EXPECT_EQ(canvas.FindChild("Panel/Button"), &button);
    EXPECT_EQ(button.Path(), "Canvas/Panel/Button");
}

TEST(Objects, ReparentingKeepsWorldPlacement) {
    World w;
    SceneObject& parent = w.CreateObject("parent");
    parent.transform.localPosition = {5, 0, 0};
    parent.transform.localRotation = Euler(0, 90, 0);
    parent.transform.localScale = {2, 2, 2};
    SceneObject& child = w.CreateObject("child");
    child.transform.localPosition = {5, 0, 2};
    // The child is 2 along world Z from the parent. The parent's yaw of 90 makes world +Z its
    // local -X, and its scale of 2 halves the distance, which gives the local position {-1, 0, 0}.
    child.SetParent(&parent);
    EXPECT_TRUE(ApproxEqual(child.transform.Position(), {5, 0, 2}));
    EXPECT_TRUE(ApproxEqual(child.transform.LossyScale(), {1, 1, 1}));
    EXPECT_TRUE(ApproxEqual(child.transform.localPosition, {-1, 0, 0}));
    // With false the local values stay as they are, so without a parent they become the world
    // placement.
    child.SetParent(nullptr, false);
    EXPECT_TRUE(ApproxEqual(child.transform.Position(), {-1, 0, 0}));
    EXPECT_THROW(parent.SetParent(&parent), std::invalid_argument);
    EXPECT_THROW(parent.SetLayer(32), std::out_of_range);
}

TEST(MathConventions, DirectionsAndAngles) {
    auto near = [](Vec3 a, Vec3 b) { return ApproxEqual(a, b, 1e-4f); };
    EXPECT_TRUE(near(Euler(90, 0, 0) * axis::Forward, {0, -1, 0}));    // looks straight down
    // Yaw is applied last and turns about Y, and a vector along Y does not move under it.
    EXPECT_TRUE(near(Euler(90, 137, 0) * axis::Forward, {0, -1, 0}));  // whatever the yaw
    EXPECT_TRUE(near(Euler(0, 90, 0) * axis::Forward, {1, 0, 0}));     // yaw 90 faces +X
    EXPECT_TRUE(near(Euler(0, 0, 90) * axis::Right, {0, 1, 0}));       // roll tips right up
    // Z first, then X, then Y.
    Quat composed =
        AngleAxis(30, axis::Up) * AngleAxis(20, axis::Right) * AngleAxis(10, axis::Forward);
    // In the product the rightmost rotation acts first, so the roll comes before the pitch and the
    // yaw.
    EXPECT_LT(Angle(Euler(20, 30, 10), composed), 1e-3f);
    EXPECT_TRUE(near(EulerAngles(Euler(20, 30, 10)), {20, 30, 10}));
    // Angles come back without a sign: -90 reads as 270.
    EXPECT_TRUE(near(EulerAngles(Euler(0, -90, 0)), {0, 270, 0}));
    EXPECT_LT(Angle(LookRotation({1, 0, 0}), Euler(0, 90, 0)), 1e-3f);
    EXPECT_TRUE(near(LookRotation({0, 0, 1}, {1, 0, 0}) * axis::Up, {1, 0, 0}));
    // Forward along the up hint: the roll matches a forward just beside it, not a jump.
    struct Along {
        Vec3 forward, up, nearby;
    };
    // In these cases forward is parallel to up, so their cross product is zero and the hint alone
    // gives no sideways axis.
    for (Along c :
         {Along{{0, 0, -1}, {0, 0, 1}, {0.001f, 0, -1}},
          Along{{0, 0, 1}, {0, 0, 1}, {0.001f, 0, 1}}, Along{{0, 1, 0}, {0, 1, 0}, {0, 1, 0.001f}},
          Along{{0, -1, 0}, {0, 1, 0}, {0, -1, 0.001f}}}) {
        const Quat at = LookRotation(c.forward, c.up), beside = LookRotation(c.nearby, c.up);
        EXPECT_TRUE(near(at * axis::Forward, glm::normalize(c.forward)));
        EXPECT_LT(Angle(at, beside), 1) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    }
    struct Wrap {
        float in, out;
    };
    // Results lie above -180 and up to 180 inclusive: -180 becomes 180, 540 - 360 = 180, and -190
    // + 360 = 170.
    for (Wrap c : {Wrap{270, -90}, Wrap{-180, 180}, Wrap{180, 180}, Wrap{540, 180}, Wrap{-190, 170},
                   Wrap{10, 10}})
        EXPECT_FLOAT_EQ(WrapAngle(c.in), c.out) << c.in;
    // The default tolerance lies between these two: a difference of 0.000005 passes and 0.0001
    // does not.
    EXPECT_TRUE(ApproxEqual({1, 2, 3}, {1.000005f, 2, 3}));
    EXPECT_FALSE(ApproxEqual({1, 2, 3}, {1.0001f, 2, 3}));
}

TEST(Objects, LookAtTurnsForwardToTheTarget) {
    World w;
    SceneObject& cam = w.CreateObject("cam");
    cam.transform.localPosition = {0, 10, 0};
    // The small z keeps the direction from being exactly vertical; the tilt of 0.0001 / 10 is far
    // inside the tolerance below.
    cam.transform.LookAt({0, 0, 0.0001f});
    EXPECT_TRUE(ApproxEqual(cam.transform.Forward(), {0, -1, 0}, 1e-3f));
    cam.transform.LookAt({10, 10, 0});
    EXPECT_TRUE(ApproxEqual(cam.transform.Forward(), {1, 0, 0}, 1e-4f));
    EXPECT_TRUE(ApproxEqual(cam.transform.EulerAngles(), {0, 90, 0}, 1e-3f));
}
