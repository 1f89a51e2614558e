// Results of worker threads reach the main thread in the frame's input phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/scene/World.h"

namespace {

// Drives a world's main-thread queue through whole frames. RunOnWorker runs its first callable on
// another thread and holds the second, like work given to Post, until RunFrames drains the queue
// on the calling thread. One frame delivers all eight results, so the drain has to wait for
// workers still in flight.
TEST(MainThreadQueue, WorkRunsElsewhereAndItsResultOnTheMainThreadInOrder) {
    engine::World world;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<int> offMain{0};
    for (int i = 0; i < 8; ++i)
        world.MainThread().RunOnWorker(
            [&] {
                if (std::this_thread::get_id() != mainId) ++offMain;
            },
            [&, i] {
                EXPECT_EQ(std::this_thread::get_id(), mainId);
                order.push_back(i);
            });
    world.MainThread().Post([&] { order.push_back(100); });
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame drains the queue";
    world.RunFrames(1);
    EXPECT_EQ(offMain.load(), 8);
    // Workers finish in whatever order the scheduler gives, so arrival order is not fixed. Sorting
    // checks that each result came exactly once, with 100 last as the largest.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 100}));
}

TEST(MainThreadQueue, PostedDuringADrainWaitsForTheNextFrameAndFailuresAreLogged) {
    engine::World world;
    int ran = 0;
    world.MainThread().Post([&] {
        // Queued while the drain is running, so ran is 1 after the first frame, from the task
        // behind the throw, and 2 after the second.
        world.MainThread().Post([&] { ++ran; });
        throw std::runtime_error("broken task");
    });
    world.MainThread().Post([&] { ++ran; });
    world.RunFrames(1);
    EXPECT_EQ(ran, 1) << "a throwing task stops the ones after it, or a nested post ran at once";
    EXPECT_TRUE(world.GetLog().Contains("broken task"));
    world.RunFrames(1);
    EXPECT_EQ(ran, 2);
}

TEST(MainThreadQueue, AWorkerThatCannotStartIsNotWaitedForAndLaterOnesRun) {
    engine::World world;
    bool refuse = true;
    world.MainThread().SetThreadMaker([&refuse](std::function<void()> body) {
        if (refuse)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    });
    int done = 0;
    EXPECT_FALSE(world.MainThread().RunOnWorker({}, [&] { ++done; }));
    // The failed start must leave no count behind.
    EXPECT_EQ(world.MainThread().InFlight(), 0u) << "a drain would wait for ever";
    refuse = false;
    EXPECT_TRUE(world.MainThread().RunOnWorker({}, [&] { ++done; }));
    world.RunFrames(1);
    EXPECT_EQ(done, 1);
}

}  // namespace
