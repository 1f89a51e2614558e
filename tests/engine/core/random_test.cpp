// The random source says where it stands and can be put back there: a second source set to a
// state draws the very numbers the first drew from it, whichever mix of calls came before.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

namespace {

// What a run takes from the source: reals and whole numbers, whose draws use the generator a
// varying number of times.
std::vector<float> Draw(engine::Random& r, int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(r.Value());
        out.push_back(static_cast<float>(r.Range(0, 1 << 30)));
        out.push_back(r.Range(-3.0f, 8.0f));
    }
    return out;
}

TEST(Random, ASourcePutBackAtAStateDrawsTheSameNumbersAgain) {
    struct Case {
        uint64_t seed;
        int before;  // rounds drawn before the state is taken
    } cases[] = {{1, 0}, {1, 1}, {7, 13}, {123456789, 400}};
    for (const Case& c : cases) {
        engine::Random first(c.seed);
        Draw(first, c.before);
        const engine::Random::State state = first.GetState();
        EXPECT_EQ(state.seed, c.seed);
        const std::vector<float> next = Draw(first, 20);

        engine::Random second(99);
        Draw(second, 3);
        second.SetState(state);
        EXPECT_EQ(second.GetState(), state) << c.seed << " after " << c.before;
        EXPECT_EQ(Draw(second, 20), next) << c.seed << " after " << c.before;
    }
}

TEST(Random, ReseedingStartsTheCountAgain) {
    engine::Random r(5);
    Draw(r, 4);
    EXPECT_GT(r.GetState().draws, 0u);
    r.Seed(6);
    EXPECT_EQ(r.GetState(), (engine::Random::State{6, 0}));
    engine::Random fresh(6);
    EXPECT_EQ(Draw(r, 5), Draw(fresh, 5));
}

}  // namespace
