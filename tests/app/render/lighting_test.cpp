// Which lamps light what: a lamp reaches a thing only within its range and, for a spot, its
// cone; the strongest few win; things of one cell share their lamps; the frame keeps the lamps
// nearest the eye.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/render/Lighting.h"

using app::Lamp;
using app::LampPicker;
using app::LampSet;
using engine::Vec3;

namespace {

// Range is a distance from `at`, and `power` goes equally into all three colour channels. Axis and
// cone keep the defaults of Lamp, which the point cases below rely on to shine in every direction.
Lamp Point(Vec3 at, float range, float power = 1) {
    Lamp l;
    l.position = at;
    l.range = range;
    l.color = Vec3(power);
    return l;
}

// The angle runs from the axis to the cone's edge, so 25 degrees makes a cone 50 degrees wide,
// stored as a cosine of about 0.906. Callers pass an axis of unit length.
Lamp Spot(Vec3 at, Vec3 axis, float halfAngleDegrees, float range) {
    Lamp l = Point(at, range);
    l.axis = axis;
    l.cosHalfAngle = std::cos(halfAngleDegrees * 3.14159265f / 180);
    return l;
}

// Only the first `count` entries of a set are meaningful, so the rest are left out of comparisons.
std::vector<int> Indices(const LampSet& set) {
    return {set.lamps.begin(), set.lamps.begin() + set.count};
}

TEST(LampPicker, ALampReachesWhatIsInItsRangeAndCone) {
    // Both size and angle count. At 12 m from a lamp of range 10, a radius of 0.5 stops at 11.5 m,
    // but a radius of 3 reaches in to 9 m. The thing at {8, 1, 6} is 10 m from the spot and 53
    // degrees off its axis, 28 degrees outside the cone: about 4.7 m from its edge, so radius 5
    // touches it and 0.5 does not.
    struct Case {
        const char* name;
        Lamp lamp;
        Vec3 centre;
        float radius;
        bool lit;
    } cases[] = {
        {"point in range", Point({0, 0, 0}, 10), {0, 0, 8}, 0.5f, true},
        {"point out of range", Point({0, 0, 0}, 10), {0, 0, 12}, 0.5f, false},
        {"point out of range but a big thing reaches in",
         Point({0, 0, 0}, 10),
         {0, 0, 12},
         3,
         true},
        {"spot shining at it", Spot({0, 1, 0}, {0, 0, 1}, 25, 20), {0, 0, 10}, 0.5f, true},
        {"spot shining away", Spot({0, 1, 0}, {0, 0, -1}, 25, 20), {0, 0, 10}, 0.5f, false},
        {"spot beside the cone", Spot({0, 1, 0}, {0, 0, 1}, 25, 20), {8, 1, 6}, 0.5f, false},
        {"spot whose cone grazes a big thing",
         Spot({0, 1, 0}, {0, 0, 1}, 25, 20),
         {8, 1, 6},
         5,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LampPicker picker;
        picker.Reset({c.lamp}, {0, 0, 0});
        EXPECT_EQ(picker.Pick(c.centre, c.radius).count, c.lit ? 1 : 0);
    }
}

TEST(LampPicker, TheStrongestLampsThereWinStrongestFirst) {
    LampPicker picker;
    // Six lamps over one spot: bright near ones beat dim or far ones.
    picker.Reset({Point({0, 2, 0}, 10, 0.2f), Point({0, 2, 1}, 10, 3), Point({9, 2, 0}, 10, 3),
                  Point({1, 2, 0}, 10, 2), Point({0, 2, -1}, 10, 1), Point({40, 2, 0}, 10, 9)},
                 {0, 2, 0});
    // The numbers are places in the list given to Reset. Lamp 2 is in range, about 9.2 m away, but
    // falls off so far that the dim lamp 0 at 2 m takes the fourth and last place.
    EXPECT_EQ(Indices(picker.Pick({0, 0, 0}, 0.5f)), (std::vector<int>{1, 3, 4, 0}));
}

TEST(LampPicker, ThingsOfOneCellShareTheirLampsAndBigThingsTakeThoseNearTheEye) {
    LampPicker picker;
    const float cell = LampPicker::kCell;
    picker.Reset({Point({cell * 0.5f, 5, cell * 0.5f}, 12), Point({cell * 4.5f, 5, 0.5f}, 12)},
                 {cell * 4.5f, 1.5f, 2});
    int a = picker.SetFor({2, 0, 3}, 1);
    int b = picker.SetFor({cell - 2, 1, cell - 3}, 0.5f);
    // Set 0 stands for no lamps at all, as the far cell below shows.
    EXPECT_NE(a, 0);
    EXPECT_EQ(a, b) << "one cell, one set";
    EXPECT_EQ(Indices(picker.Set(a)), std::vector<int>{0});
    EXPECT_EQ(picker.SetFor({cell * 10.5f, 0, cell * 10.5f}, 1), 0) << "no lamp reaches there";
    // Lamp 0 is nearer this thing's centre, yet lamp 1 is expected: for something this large the
    // eye's position decides. The next check, with another centre and radius, must give the same
    // set.
    int ground = picker.SetFor({0, -0.5f, 0}, 200);
    EXPECT_EQ(Indices(picker.Set(ground)), std::vector<int>{1}) << "the lamp by the eye";
    EXPECT_EQ(picker.SetFor({50, 0, 50}, 150), ground);
}

TEST(LampPicker, AFrameKeepsTheLampsNearestTheEye) {
    std::vector<Lamp> lamps;
    for (size_t i = 0; i < LampPicker::kMaxLamps + 20; ++i)
        lamps.push_back(Point({static_cast<float>(i) * 10, 0, 0}, 5));
    // With the farthest lamps first, simply keeping the front of the list would fail.
    std::reverse(lamps.begin(), lamps.end());
    LampPicker picker;
    picker.Reset(lamps, {0, 0, 0});
    ASSERT_EQ(picker.Lamps().size(), LampPicker::kMaxLamps);
    float farthest = 0;
    for (const Lamp& l : picker.Lamps()) farthest = std::max(farthest, l.position.x);
    EXPECT_FLOAT_EQ(farthest, static_cast<float>(LampPicker::kMaxLamps - 1) * 10);
}

// A lower graphics quality lights with fewer lamps: the frame keeps the nearest it may, and a
// thing takes the strongest it may of those.
TEST(LampPicker, FewerLampsAFrameAndAThingKeepTheNearestAndStrongest) {
    // Seen from the eye at {0, 2, 0}, c is 1.5 m off, a and b 1 m, and d 0 m. A frame of three
    // therefore drops c and keeps the dimmer d.
    const Vec3 a{0, 2, 1}, b{1, 2, 0}, c{0, 2, -1.5f}, d{0, 2, 0};  // strongest first
    struct Case {
        const char* name;
        size_t frameLamps;
        int perSet;
        std::vector<Vec3> picked;
        size_t kept;
    };
    const Case cases[] = {
        {"all", 32, 4, {a, b, c, d}, 6},
        {"two a thing", 32, 2, {a, b}, 6},
        {"one a thing", 8, 1, {a}, 6},
        // The lamps 40 m and 9 m off go, though both outshine the rest.
        {"four a frame", 4, 4, {a, b, c, d}, 4},
        {"three a frame", 3, 4, {a, b, d}, 3},
        {"past the limits: as many as there are", 100, 9, {a, b, c, d}, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LampPicker picker;
        picker.SetLimits(k.frameLamps, k.perSet);
        picker.Reset({Point(d, 10, 0.2f), Point(a, 10, 3), Point({9, 2, 0}, 10, 3), Point(b, 10, 2),
                      Point(c, 10, 1), Point({40, 2, 0}, 10, 9)},
                     {0, 2, 0});
        EXPECT_EQ(picker.Lamps().size(), k.kept);
        // Positions are compared because the indices refer to the kept lamps, whose numbering can
        // differ from the list passed in.
        std::vector<Vec3> picked;
        for (int i : Indices(picker.Pick({0, 0, 0}, 0.5f)))
            picked.push_back(picker.Lamps()[static_cast<size_t>(i)].position);
        EXPECT_EQ(picked, k.picked);
    }
}

}  // namespace
