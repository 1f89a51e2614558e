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
    // Whole game steps of kGameStep scaled seconds that ended in this frame: what the game
    // counts "once per frame" it counts this many times, so a countdown lasts the same at any
    // frame rate and stands still while the time scale is 0.
    int gameSteps = 0;
    double gameStepTime = 0;  // scaled seconds not yet making up a whole game step

    static constexpr double kGameStep = 1.0 / 60.0;

    // Headless runs step with this frame time so runs repeat exactly.
    static constexpr double kHeadlessFrameTime = 1.0 / 60.0;
};

}  // namespace engine
