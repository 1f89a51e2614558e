#pragma once
#include <cstdint>
#include <random>

namespace engine {

// Seedable uniform random numbers, one source per world so runs repeat. The source can say
// where it stands (its seed and how many numbers it gave since), and be put back there, so a
// recorded drive starts from the very numbers it was driven with.
class Random {
public:
    struct State {
        uint64_t seed = 1;
        uint64_t draws = 0;
        bool operator==(const State&) const = default;
    };

    explicit Random(uint64_t seed = 1) : gen_(seed), seed_(seed) {}
    void Seed(uint64_t seed);
    // Uniform in [0, 1].
    float Value();
    // Uniform in [min, max] for reals.
    float Range(float min, float max);
    // Uniform in [min, max) for integers; min when max <= min.
    int Range(int min, int max);

    State GetState() const { return {seed_, gen_.draws}; }
    // The source as it stood at `state`.
    void SetState(const State& state);

private:
    // Counts what the distributions take from the generator, however many words each needs.
    struct Counted {
        using result_type = std::mt19937_64::result_type;
        explicit Counted(uint64_t seed) : engine(seed) {}
        static constexpr result_type min() { return std::mt19937_64::min(); }
        static constexpr result_type max() { return std::mt19937_64::max(); }
        result_type operator()() {
            ++draws;
            return engine();
        }
        std::mt19937_64 engine;
        uint64_t draws = 0;
    };
    Counted gen_;
    uint64_t seed_;
};

}  // namespace engine
