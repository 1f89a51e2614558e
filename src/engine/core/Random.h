#pragma once
#include <cstdint>
#include <random>

namespace engine {

// Seedable uniform random numbers, one source per world so runs repeat.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Uniform in [0, 1].
    float Value();
    // Uniform in [min, max] for reals.
    float Range(float min, float max);
    // Uniform in [min, max) for integers; min when max <= min.
    int Range(int min, int max);

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
