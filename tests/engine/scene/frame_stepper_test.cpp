// The window's loop: measured frame times become whole steps of the headless frame time, so a
// drive in the window is the same run as a headless one of the same length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/FrameStepper.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Per-frame work that depends on the length of each frame, not only on the time it adds up to,
// as a car's integration does; plus a physics step and a countdown in game steps.
class Integrator : public Behaviour {
public:
    double x = 0, v = 1;
    int stepsCounted = 0, physicsSteps = 0;

protected:
    void PerFrame() override {
        double dt = GetWorld().GetTime().deltaTime;
        x += v * dt;
        v += (1.0 - x * x) * dt;
        stepsCounted += GetWorld().GetTime().gameSteps;
    }
    void PerPhysicsStep() override { ++physicsSteps; }
};

struct State {
    double time, fixedTime, x, v;
    uint64_t frames;
    int stepsCounted, physicsSteps;
    bool operator==(const State&) const = default;
};

State Snapshot(World& w) {
    auto* c = w.FindComponent<Integrator>();
    const Time& t = w.GetTime();
    return {t.time, t.fixedTime, c->x, c->v, t.frameCount, c->stepsCounted, c->physicsSteps};
}

struct Pattern {
    const char* name;
    std::vector<double> frameTimes;  // one round of drawn frames
    int rounds;
    int steps;  // headless frames over the same time
};

void PrintTo(const Pattern& p, std::ostream* os) {
    *os << p.name;
}

class FrameStepperRuns : public ::testing::TestWithParam<Pattern> {};

TEST_P(FrameStepperRuns, UnevenFramesGiveTheHeadlessRun) {
    const Pattern& p = GetParam();
    World headless, window;
    for (World* w : {&headless, &window}) w->CreateObject("car").AddComponent<Integrator>();
    headless.RunFrames(p.steps);

    FrameStepper stepper;
    int drawn = 0, stepped = 0;
    for (int r = 0; r < p.rounds; ++r)
        for (double dt : p.frameTimes) {
            for (int n = stepper.Advance(dt); n > 0; --n, ++stepped)
                window.Step(FrameStepper::kStep);
            window.Draw();
            ++drawn;
        }
    EXPECT_EQ(stepped, p.steps);
    EXPECT_TRUE(Snapshot(window) == Snapshot(headless))
        << "x " << Snapshot(window).x << " against " << Snapshot(headless).x;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FrameStepperRuns,
    ::testing::Values(Pattern{"At144Hz", {1.0 / 144}, 288, 120},
                      Pattern{"At30Hz", {1.0 / 30}, 60, 120},
                      Pattern{"At20Hz", {1.0 / 20}, 40, 120},
                      // 12 frames of 1/144 s, then 1/30, 1/20 and 1/60: 11 steps a round.
                      Pattern{"Uneven",
                              {1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144,
                               1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144,
                               1.0 / 30, 1.0 / 20, 1.0 / 60},
                              10,
                              110}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FrameStepper, StepsPerDrawnFrame) {
    struct Case {
        const char* name;
        std::vector<double> frameTimes;
        std::vector<int> steps;
    } cases[] = {
        {"one step per frame at the step's own rate", {1.0 / 60, 1.0 / 60}, {1, 1}},
        {"fast frames wait, then one step", {1.0 / 120, 1.0 / 120, 1.0 / 120}, {0, 1, 0}},
        {"a slow frame catches up", {3.0 / 60}, {3}},
        // A stall runs the cap and lets the rest go: the next frames step as usual.
        {"a stall is capped, not carried", {0.51, 1.0 / 60, 1.0 / 60}, {8, 1, 1}},
        {"a clock that went back steps nothing", {-0.1, 0, 1.0 / 60}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        FrameStepper s;
        std::vector<int> got;
        for (double dt : c.frameTimes) got.push_back(s.Advance(dt));
        EXPECT_EQ(got, c.steps) << c.name;
    }
}

}  // namespace
