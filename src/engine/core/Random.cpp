#include "engine/core/Random.h"

namespace engine {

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
