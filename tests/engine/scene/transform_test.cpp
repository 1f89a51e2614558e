// World placements are kept between reads: whatever moves a transform or one of its parents, by
// a method or by writing a local field, the next read must see it (also when many are read
// together), and only a move changes the stamp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// The world placement worked out through every parent on each call. The fixture stays within a
// few metres of the origin, where floats resolve well under a micrometre.
struct Reference {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
Reference Through(const Transform& t, Vec3 local = Vec3(0)) {
    Reference r{t.localPosition + t.localRotation * (t.localScale * local), t.localRotation,
                t.localScale};
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        r.position = p->localPosition + p->localRotation * (p->localScale * r.position);
        r.rotation = p->localRotation * r.rotation;
        r.scale = p->localScale * r.scale;
    }
    return r;
}

void ExpectAgrees(const Transform& t, const char* name) {
    constexpr float kMicrometre = 1e-6f;
    // Read through the parent (and through an object that is not the parent) first, while the
    // transform's own kept placement may be out of date: the same numbers to the bit.
    const Vec3 local{0.5f, -1.25f, 2};
    if (const Transform* p = t.Parent()) {
        const Vec3 position = p->ChildPosition(t), point = p->ChildPoint(t, local);
        EXPECT_EQ(position, t.Position()) << name;
        EXPECT_EQ(point, t.TransformPoint(local)) << name;
    }
    EXPECT_EQ(t.ChildPosition(t), t.Position()) << name;
    EXPECT_EQ(t.ChildPoint(t, local), t.TransformPoint(local)) << name;
    const Reference r = Through(t);
    EXPECT_LT(glm::distance(t.Position(), r.position), kMicrometre) << name;
    EXPECT_GT(std::abs(glm::dot(t.Rotation(), r.rotation)), 1 - 1e-6f) << name;
    EXPECT_LT(glm::distance(t.LossyScale(), r.scale), kMicrometre) << name;
    const Vec3 expected = Through(t, local).position;
    EXPECT_LT(glm::distance(t.TransformPoint(local), expected), kMicrometre) << name;
    EXPECT_LT(glm::distance(Vec3(t.LocalToWorld() * Vec4(local, 1)), expected), kMicrometre)
        << name;
}

}  // namespace

TEST(Transforms, KeptPlacementFollowsEveryKindOfMove) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& root, SceneObject& mid, SceneObject& leaf, World& w)> move;
        bool moves;
    };
    const Case cases[] = {
        {"nothing", [](auto&, auto&, auto&, auto&) {}, false},
        {"the same value written again",
         [](auto&, SceneObject& mid, auto&, auto&) {
             mid.transform.localPosition = mid.transform.localPosition;
         },
         false},
        {"own field",
         [](auto&, auto&, SceneObject& leaf, auto&) { leaf.transform.localPosition.x += 0.125f; },
         true},
        {"own rotation by method",
         [](auto&, auto&, SceneObject& leaf, auto&) {
             leaf.transform.Rotate({0, 30, 0});
         },
         true},
        {"grandparent turned",
         [](SceneObject& root, auto&, auto&, auto&) {
             root.transform.localRotation = Euler(10, 20, 30);
         },
         true},
        {"parent scaled",
         [](auto&, SceneObject& mid, auto&, auto&) { mid.transform.localScale.y = 3; }, true},
        {"parent moved to a world position",
         [](auto&, SceneObject& mid, auto&, auto&) {
             mid.transform.SetPosition({-1, 0.5f, 1.5f});
         },
         true},
        {"moved to another parent keeping its local placement",
         [](SceneObject& root, auto&, SceneObject& leaf, auto&) { leaf.SetParent(&root, false); },
         true},
        {"made a root",
         [](auto&, auto&, SceneObject& leaf, auto&) { leaf.SetParent(nullptr, false); }, true},
        {"parent destroyed, another made in its place",
         [](SceneObject& root, SceneObject& mid, SceneObject& leaf, World& w) {
             leaf.SetParent(&root, false);
             w.Destroy(mid);
             w.RunFrames(1);
             SceneObject& other = w.CreateObject("other", &root);
             other.transform.localPosition = {0.5f, 0.25f, -0.5f};
             leaf.SetParent(&other, false);
         },
         true},
    };
    for (const Case& c : cases) {
        World w;
        SceneObject& root = w.CreateObject("root");
        SceneObject& mid = w.CreateObject("mid", &root);
        SceneObject& leaf = w.CreateObject("leaf", &mid);
        root.transform.localPosition = {1, 0.5f, -0.75f};
        root.transform.localRotation = Euler(0, 90, 0);
        root.transform.localScale = {2, 1, 0.5f};
        mid.transform.localPosition = {0.25f, 0.5f, 0.75f};
        mid.transform.localRotation = Euler(15, -40, 5);
        mid.transform.localScale = {1, 1.5f, 1};
        leaf.transform.localPosition = {0.5f, 0, 1.5f};
        leaf.transform.localRotation = Euler(-20, 0, 60);
        ExpectAgrees(leaf.transform, c.name);  // kept from here on
        const uint64_t before = leaf.transform.WorldStamp();
        c.move(root, mid, leaf, w);
        // Read together first (the parent the two share is checked once), then one by one.
        SceneObject& twin = w.CreateObject("twin", leaf.Parent());
        const Transform* together[] = {&twin.transform, &leaf.transform, &root.transform,
                                       &twin.transform};
        uint64_t stamps[std::size(together)];
        Transform::WorldStamps(together, stamps);
        for (size_t i = 0; i < std::size(together); ++i)
            EXPECT_EQ(stamps[i], together[i]->WorldStamp()) << c.name << ", read together " << i;
        ExpectAgrees(leaf.transform, c.name);
        EXPECT_EQ(leaf.transform.WorldStamp() != before, c.moves) << c.name;
        EXPECT_EQ(leaf.transform.WorldStamp(), leaf.transform.WorldStamp()) << c.name;
    }
}
