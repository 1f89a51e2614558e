#pragma once
// The desktop window around a world: an SDL2 window with an OpenGL 3.3 core context, frames
// paced to the target frame rate, the game stepped in fixed steps of the headless frame time by
// the measured time, keyboard and mouse input, sound, and screenshots.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace app {

class Renderer;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool hidden = false;  // for tests and measurements
    bool audio = true;
    std::string title = "Driving School";
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The window's icon, a PNG; none when empty or unreadable.
    std::string iconPath;
    // --screenshot: the frame drawn at `screenshotFrame` is written to this PNG file.
    std::string screenshotPath;
    int screenshotFrame = 1;
    // Stop after this many frames (0: run until the window is closed).
    int maxFrames = 0;
    // Count every drawn frame as this many seconds instead of measuring it (tests: with the
    // step's own length each drawn frame runs exactly one game step); 0 measures.
    double frameTime = 0;
    // Keep a copy of every drawn frame (tests read it; it costs a read-back per frame).
    bool captureEveryFrame = false;
};

class WindowedApp {
public:
    WindowedApp();
    ~WindowedApp();
    WindowedApp(const WindowedApp&) = delete;
    WindowedApp& operator=(const WindowedApp&) = delete;

    // Opens the window and draws `world` in the draw phase of its frames. The window's events
    // are read just before each frame starts, so the frame's input phase stays free for a
    // script. If the world goes first, the window lets go of it.
    bool Open(engine::World& world, const WindowOptions& options, std::string* error);
    // Whether the last Open failed for want of a display (rather than of a usable one).
    bool NoDisplay() const;
    // Reads input, runs the game steps the measured time asks for (none to a few) and shows the
    // result, paced to the target frame rate; false once the window was asked to close or the
    // frame limit is hit.
    bool RunFrame();
    void Close();

    // Size of what is drawn, in pixels.
    engine::Vec2 ScreenSize() const;
    void ToggleFullScreen();
    // Draws the scene as it stands now and writes it to a PNG file; with no path, to a new one
    // named by the time in the screenshot folder (as F12 does). Says where it wrote.
    bool SaveScreenshot(const std::string& path);
    // Writes the next drawn frame to a PNG file (F12 goes through here).
    void RequestScreenshot(const std::string& path);
    // The last frame captured (every frame with captureEveryFrame), RGBA rows from the top;
    // empty before the first.
    const std::vector<uint8_t>& LastFrame() const;
    // A screenshot that could not be written.
    bool ScreenshotFailed() const;
    Renderer& GetRenderer();
    int FramesRun() const;
    double LastFrameSeconds() const;

    // An error message box over the window (or on its own when the window did not open);
    // returns once the player has closed it, or false with `error` set when none could be shown.
    bool ShowError(const std::string& message, std::string* error);

    // The world is going away: forget it.
    void Detach();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens a window on `world` and runs frames until it is closed (or `maxFrames`). Returns a
// process exit code: 0, or 1 when the window could not be opened or a screenshot not written.
int RunWindowed(engine::World& world, const WindowOptions& options);

}  // namespace app
