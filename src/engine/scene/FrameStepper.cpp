#include "engine/scene/FrameStepper.h"

#include <algorithm>
#include <cmath>

namespace engine {

int FrameStepper::Advance(double realSeconds) {
    if (!(realSeconds > 0)) return 0;  // a clock that stood still or went back
    owed_ += realSeconds;
    // A hair below a whole step counts as one, so frames of exactly the step give one each.
    int steps = 0;
    while (owed_ + 1e-9 >= kStep && steps < kMaxStepsPerDraw) {
        owed_ -= kStep;
        ++steps;
    }
    // Past the cap only the part of a step is kept, for the blend.
    if (steps == kMaxStepsPerDraw) owed_ = std::fmod(owed_, kStep);
    owed_ = std::max(owed_, 0.0);
    return steps;
}

}  // namespace engine
