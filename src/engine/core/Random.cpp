/*
 * Numbers are drawn through the counting wrapper, so a seed and a count are enough to restore a
 * position.
 */
#include "engine/core/Random.h"

namespace engine {

void Random::Seed(uint64_t seed) {
    gen_.engine.seed(seed);
    gen_.draws = 0;
    seed_ = seed;
}

void Random::SetState(const State& state) {
    Seed(state.seed);
    // Discards on the inner engine, which bypasses the counter, so the count is set separately.
    gen_.engine.discard(state.draws);
    gen_.draws = state.draws;
}

float Random::Value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_);
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(gen_);
}

}  // namespace engine
