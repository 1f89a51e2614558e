#pragma once
// A private virtual X display (Xvfb) for render tests and measurements on machines without a
// screen. Xvfb picks a free display number itself and reports it through a pipe, so runs side
// by side never share one. Starting it points DISPLAY at it for this process.
#include <sys/types.h>
#include <string>

namespace app {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when Xvfb could not be started; `why` says what went wrong.
    bool Start(std::string& why, const std::string& screen = "1280x720x24");
    void Stop();
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace app
