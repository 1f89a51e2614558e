#pragma once
// Frame time as the game reads it. The world advances it; components only read it.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;          // scaled seconds since the world started
    double unscaledTime = 0;  // real seconds since the world started
    double deltaTime = 0;     // scaled length of this frame (the fixed step inside physics)
    double unscaledDeltaTime = 0;
    float timeScale = 1.0f;  // 0 pauses scaled time, physics and timed routines
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;      // scaled time of the last physics step
    uint64_t frameCount = 0;   // frames run so far; the current frame's number while it runs
    int targetFrameRate = -1;  // what the window paces to; -1 lets it run free
    int maxStepsPerFrame = 8;  // physics catches up at most this many steps per frame
    bool inPhysicsStep = false;

    // Headless runs step with this frame time so runs repeat exactly.
    static constexpr double kHeadlessFrameTime = 1.0 / 60.0;
};

}  // namespace engine
