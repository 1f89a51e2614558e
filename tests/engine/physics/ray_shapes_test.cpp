// The exact ray tests against boxes and spheres, in the shape's own space.
#include <gtest/gtest.h>

#include "engine/physics/RayQuery.h"

using namespace engine;

namespace {

// Runs RayBox and RaySphere on tables of rays whose entry distance and surface normal can be
// worked out by hand. Each table row is a RayCase; a test passes it to the ray function and hands
// the outcome to Check, which compares it with the row. Shapes sit at the origin, and directions
// have unit length, so t is a distance.
struct RayCase {
    const char* name;
    Vec3 origin, direction;
    bool hit;
    float t;
    Vec3 normal;
};

// For an expected miss the comparison ends after the hit flag, so the t and normal in those rows
// are not read. The tolerance applies to the distance only; normals must match within 1e-6 per
// component.
void Check(const RayCase& k, bool hit, float t, Vec3 n, float tolerance) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(hit, k.hit);
    if (!hit) return;
    EXPECT_NEAR(t, k.t, tolerance);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], k.normal[i], 1e-6f);
}

TEST(RayShapes, BoxEntryDistanceAndFace) {
    const Vec3 half{1, 1, 1};
    // The slanted ray drops from y = 3 to the top at y = 1. It falls 2 / sqrt(5) per unit, so t =
    // sqrt(5), and it lands at z = -0.5, inside the face. A ray that starts inside the box counts
    // as a miss.
    const RayCase cases[] = {
        {"from behind", {0, 0, -5}, {0, 0, 1}, true, 4, {0, 0, -1}},
        {"from the right", {5, 0.5f, 0}, {-1, 0, 0}, true, 4, {1, 0, 0}},
        {"from above, off centre", {0.9f, 3, -0.9f}, {0, -1, 0}, true, 2, {0, 1, 0}},
        {"slanted onto the top",
         {0, 3, -1.5f},
         glm::normalize(Vec3(0, -2, 1)),
         true,
         std::sqrt(5.0f),
         {0, 1, 0}},
        {"passes beside", {0, 2, -5}, {0, 0, 1}, false, 0, {}},
        {"points away", {0, 0, -5}, {0, 0, -1}, false, 0, {}},
        {"starts inside", {0, 0, 0}, {0, 0, 1}, false, 0, {}},
    };
    for (const RayCase& k : cases) {
        float t = -1;
        Vec3 n{0, 0, 0};
        const bool hit = RayBox(k.origin, k.direction, half, t, n);
        Check(k, hit, t, n, 1e-5f);
    }
}

TEST(RayShapes, LongBoxesAreHitToTheMillimetre) {
    // A road 600 m across: ground probes far from its centre land on its top face.
    const Vec3 half{300, 0.5f, 300};
    // The top face is at y = 0.5, so the expected distances are 10 - 0.5 = 9.5 and 2.25 - 0.5 =
    // 1.75. The last ray passes only 0.01 outside the edge at 300 and must still miss.
    const RayCase cases[] = {
        {"near a corner", {287.3f, 10, -291.9f}, {0, -1, 0}, true, 9.5f, {0, 1, 0}},
        {"far side", {-250.7f, 2.25f, 123.4f}, {0, -1, 0}, true, 1.75f, {0, 1, 0}},
        {"just off the edge", {300.01f, 10, 0}, {0, -1, 0}, false, 0, {}},
    };
    for (const RayCase& k : cases) {
        float t = -1;
        Vec3 n{0, 0, 0};
        const bool hit = RayBox(k.origin, k.direction, half, t, n);
        Check(k, hit, t, n, 1e-3f);
    }
}

TEST(RayShapes, SphereEntryDistanceAndNormal) {
    // For the off-centre ray the unit sphere's surface lies sqrt(1 - 0.36) = 0.8 before the centre
    // plane, so t = 5 - 0.8 = 4.2 and the normal is (0, 0.6, -0.8). As with boxes, a start inside
    // is a miss.
    const RayCase cases[] = {
        {"head on", {0, 0, -5}, {0, 0, 1}, true, 4, {0, 0, -1}},
        {"off centre", {0, 0.6f, -5}, {0, 0, 1}, true, 4.2f, {0, 0.6f, -0.8f}},
        {"passes beside", {0, 1.5f, -5}, {0, 0, 1}, false, 0, {}},
        {"points away", {0, 0, -5}, {0, 0, -1}, false, 0, {}},
        {"starts inside", {0, 0.5f, 0}, {0, 0, 1}, false, 0, {}},
    };
    for (const RayCase& k : cases) {
        float t = -1;
        Vec3 n{0, 0, 0};
        const bool hit = RaySphere(k.origin, k.direction, 1, t, n);
        Check(k, hit, t, n, 1e-5f);
    }
}

}  // namespace
