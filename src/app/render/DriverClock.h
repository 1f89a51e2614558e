#pragma once
// While timing is on, adds this thread's processor time until it goes out of scope: wrapped
// round the GL calls that hand work to the GPU (draws, uploads, clears), whose work a software
// rasteriser does right there. Off, it costs nothing (a thread clock read is a system call).
#include "app/render/Renderer.h"

namespace app {

class DriverClock {
public:
    DriverClock(RenderStats& stats, bool on)
        : stats_(on ? &stats : nullptr), start_(on ? ThreadSeconds() : 0) {}
    ~DriverClock() {
        if (!stats_) return;
        stats_->driverSeconds += ThreadSeconds() - start_;
        ++stats_->driverTimings;
    }
    DriverClock(const DriverClock&) = delete;
    DriverClock& operator=(const DriverClock&) = delete;

private:
    RenderStats* stats_;
    double start_;
};

// What every pass reports into and whether it times the GL: the frame's.
struct FrameCounters {
    RenderStats* stats = nullptr;
    bool timeDriver = false;
    DriverClock Clock() const { return DriverClock(*stats, timeDriver); }
};

}  // namespace app
