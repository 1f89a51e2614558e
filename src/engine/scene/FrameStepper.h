#pragma once
// Turns the window's measured frame times into whole game steps of the headless frame time, so a
// drive in the window runs the very steps a headless run of the same length runs, whatever the
// display's rate: several steps for a slow drawn frame, none for a fast one.
#include "engine/core/Time.h"

namespace engine {

class FrameStepper {
public:
    // A drawn frame runs at most this many steps; a longer stall is let go rather than caught
    // up, so one slow frame does not make the next ones slower still.
    static constexpr int kMaxStepsPerDraw = 8;
    static constexpr double kStep = Time::kHeadlessFrameTime;

    // Real seconds since the last drawn frame; returns how many steps to run before drawing.
    int Advance(double realSeconds);
    // How far real time is into the next step, from 0 to 1: what a drawing may blend by.
    double Fraction() const { return owed_ / kStep; }

private:
    double owed_ = 0;  // real seconds not yet stepped
};

}  // namespace engine
