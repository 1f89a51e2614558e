// The shape store: one collision shape per distinct shape, alive while someone holds it.
#include <gtest/gtest.h>

#include <limits>

#include "engine/physics/ShapeStore.h"

using namespace engine;

namespace {

// Asks a ShapeStore for shapes and checks, by comparing the returned pointers and the store's live
// count, when two requests share one entry. The small builders fill a ColliderShape with just the
// fields its kind needs, and the tests pass it to Get together with a scale. The returned handle
// is what keeps an entry alive, so the tests hold or drop handles on purpose before reading
// LiveCount.
ColliderShape Box(Vec3 size) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

ColliderShape Sphere(float radius) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

ColliderShape Capsule(float radius, float height, int axis) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
}

// The four vertices are fixed, so valid indices run from 0 to 3, and tests vary only the triangle
// list.
ColliderShape Mesh(std::vector<int> triangles) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    s.triangles = std::move(triangles);
    return s;
}

TEST(ShapeStore, EqualShapesAreSharedAndOthersAreNot) {
    struct Case {
        const char* name;
        ColliderShape a;
        Vec3 scaleA;
        ColliderShape b;
        Vec3 scaleB;
        bool shared;
    };
    const Vec3 one{1, 1, 1};
    // Boxes are matched after scaling: {1, 1, 2} times {2, 1, 2} is {2, 1, 4}, the same as the
    // unscaled box. The scaled mesh differs from its unscaled twin and gets its own entry.
    const Case cases[] = {
        {"same box", Box({2, 1, 4}), one, Box({2, 1, 4}), one, true},
        {"same box once scaled", Box({2, 1, 4}), one, Box({1, 1, 2}), {2, 1, 2}, true},
        {"other box", Box({2, 1, 4}), one, Box({2, 1, 4.01f}), one, false},
        {"box and sphere", Box({1, 1, 1}), one, Sphere(0.5f), one, false},
        {"same sphere", Sphere(0.5f), one, Sphere(0.5f), one, true},
        {"capsules along other axes", Capsule(0.5f, 2, 1), one, Capsule(0.5f, 2, 2), one, false},
        {"same capsule", Capsule(0.5f, 2, 0), one, Capsule(0.5f, 2, 0), one, true},
        {"same mesh", Mesh({0, 2, 1}), one, Mesh({0, 2, 1}), one, true},
        {"other triangles", Mesh({0, 2, 1}), one, Mesh({1, 2, 3}), one, false},
        {"mesh scaled", Mesh({0, 2, 1}), one, Mesh({0, 2, 1}), {2, 1, 1}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh store per case starts the count at zero, and both handles stay in scope until
        // the count is read.
        ShapeStore store;
        auto a = store.Get(k.a, k.scaleA);
        auto b = store.Get(k.b, k.scaleB);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a == b, k.shared);
        EXPECT_EQ(store.LiveCount(), k.shared ? 1u : 2u);
    }
}

TEST(ShapeStore, AShapeNobodyHoldsIsGone) {
    ShapeStore store;
    // This handle lives to the end of the test, so its entry is the one that every count below
    // still finds.
    auto kept = store.Get(Box({1, 1, 1}), {1, 1, 1});
    store.Get(Box({3, 3, 3}), {1, 1, 1});  // dropped at once
    EXPECT_EQ(store.LiveCount(), 1u);
    // Colliders that change size every frame do not pile up entries either.
    for (int i = 0; i < 1000; ++i) store.Get(Sphere(1 + float(i) * 0.01f), {1, 1, 1});
    EXPECT_EQ(store.LiveCount(), 1u);
    // The held shape must still be found under its key after a thousand others have come and gone.
    EXPECT_EQ(store.Get(Box({1, 1, 1}), {1, 1, 1}), kept);
}

TEST(ShapeStore, MeshesKeepOnlyWholeTrianglesInRange) {
    ShapeStore store;
    EXPECT_EQ(store.Get(Mesh({}), {1, 1, 1}), nullptr);
    EXPECT_EQ(store.Get(Mesh({0, 1}), {1, 1, 1}), nullptr);
    // Both triangles fail here: the first uses index 4, past the last vertex, and the second uses
    // -1. With no triangle left the result is null, as for an empty list.
    EXPECT_EQ(store.Get(Mesh({0, 1, 4, -1, 2, 3}), {1, 1, 1}), nullptr);
    // The bad triangle is left out, the good one kept: the same shape as the good one alone.
    auto good = store.Get(Mesh({0, 2, 1}), {1, 1, 1});
    EXPECT_EQ(store.Get(Mesh({0, 9, 1, 0, 2, 1}), {1, 1, 1}), good);
}

TEST(ShapeStore, BadNumbersStillMakeShapes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ShapeStore store;
    // NaN is not equal even to itself, so it could upset a lookup by value. The box with NaN must
    // still yield a shape, distinct from the unit box, and the unit box must still be found
    // afterwards. Whether the two NaN requests share a shape is left open.
    auto a = store.Get(Box({nan, 1, 1}), {1, 1, 1});
    auto b = store.Get(Box({1, 1, 1}), {1, 1, 1});
    auto c = store.Get(Box({nan, 1, 1}), {1, 1, 1});
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(store.Get(Box({1, 1, 1}), {1, 1, 1}), b);
    // A zero size and a tiny one end up as the same shape. Both temporary handles live until the
    // whole comparison ends, so the first result is still held when the second is looked up.
    EXPECT_EQ(store.Get(Box({0, 0, 0}), {1, 1, 1}), store.Get(Box({1e-4f, 0, 0}), {1, 1, 1}));
}

}  // namespace
