// The trigger tracker on its own: which pairs enter, stay and leave from step to step.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/TriggerTracker.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

using Keys = std::vector<std::pair<uint64_t, uint64_t>>;

TriggerSide Side(uint64_t key) {
    return TriggerSide{key, nullptr, nullptr};
}

Keys KeysOf(const std::vector<TriggerPair>& pairs) {
    Keys keys;
    for (const TriggerPair& p : pairs) keys.emplace_back(p.a.key, p.b.key);
    return keys;
}

TEST(TriggerTracker, StepsGiveEnterStayAndLeaveInKeyOrder) {
    // Each step lists the overlaps as Bullet might find them: any order, either way round,
    // the same pair more than once.
    struct Step {
        Keys touched;
        Keys entered, stayed, left;
    };
    const std::vector<Step> steps = {
        {{{7, 3}, {1, 9}, {3, 7}}, {{1, 9}, {3, 7}}, {}, {}},
        {{{3, 7}, {9, 1}, {2, 3}}, {{2, 3}}, {{1, 9}, {3, 7}}, {}},
        {{{2, 3}}, {}, {{2, 3}}, {{1, 9}, {3, 7}}},
        {{}, {}, {}, {{2, 3}}},
        {{}, {}, {}, {}},
        {{{1, 9}}, {{1, 9}}, {}, {}},
    };
    TriggerTracker tracker;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        for (auto [x, y] : steps[i].touched) tracker.Touch(Side(x), Side(y));
        const TriggerTracker::Changes c = tracker.EndStep();
        EXPECT_EQ(KeysOf(c.entered), steps[i].entered);
        EXPECT_EQ(KeysOf(c.stayed), steps[i].stayed);
        EXPECT_EQ(KeysOf(c.left), steps[i].left);
    }
}

TEST(TriggerTracker, ADroppedSideLeavesAtOnceAndEntersAgainLater) {
    TriggerTracker tracker;
    tracker.Touch(Side(1), Side(5));
    tracker.Touch(Side(5), Side(8));
    tracker.Touch(Side(2), Side(8));
    tracker.EndStep();

    // 5 is deactivated between steps: its two pairs go now, the other stays.
    EXPECT_EQ(KeysOf(tracker.Drop(5)), (Keys{{1, 5}, {5, 8}}));
    EXPECT_EQ(KeysOf(tracker.Current()), (Keys{{2, 8}}));
    EXPECT_TRUE(tracker.Drop(5).empty());

    // Not told again as left; reactivated inside, it enters afresh.
    tracker.Touch(Side(2), Side(8));
    tracker.Touch(Side(5), Side(8));
    const TriggerTracker::Changes c = tracker.EndStep();
    EXPECT_EQ(KeysOf(c.entered), (Keys{{5, 8}}));
    EXPECT_EQ(KeysOf(c.stayed), (Keys{{2, 8}}));
    EXPECT_TRUE(c.left.empty());
}

TEST(TriggerTracker, PairsCarryTheSidesTheyWereLastSeenWith) {
    // A collider whose rigid body changed between steps: stay reports go to the new body's
    // object, a leave to the one that heard the enter. Sides are swapped with their keys.
    World world;
    SceneObject& first = world.CreateObject("First");
    SceneObject& second = world.CreateObject("Second");
    TriggerTracker tracker;
    tracker.Touch({9, nullptr, &first}, Side(4));
    TriggerTracker::Changes c = tracker.EndStep();
    ASSERT_EQ(c.entered.size(), 1u);
    EXPECT_EQ(c.entered[0].a.key, 4u);
    EXPECT_EQ(c.entered[0].b.body.Get(), &first);

    tracker.Touch(Side(4), {9, nullptr, &second});
    tracker.Touch(Side(4), {9, nullptr, &first});  // a later contact of the same pair
    c = tracker.EndStep();
    ASSERT_EQ(c.stayed.size(), 1u);
    EXPECT_EQ(c.stayed[0].b.body.Get(), &second);

    c = tracker.EndStep();
    ASSERT_EQ(c.left.size(), 1u);
    EXPECT_EQ(c.left[0].b.body.Get(), &second);
}

}  // namespace
