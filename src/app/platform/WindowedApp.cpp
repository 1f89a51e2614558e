#include "app/platform/WindowedApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "app/platform/AudioOutput.h"
#include "app/platform/PlayerControls.h"
#include "app/platform/ScreenshotFiles.h"
#include "app/render/Gl.h"
#include "app/render/Renderer.h"
#include "app/render/Textures.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/platform/ReadFile.h"
#include "engine/scene/FrameStepper.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PlayerClicks.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
// The GL driver keeps some allocations for the life of the process on purpose. Sanitized builds
// keep the driver loaded, so the leak report can still name it and these lines silence it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:swrast_dri\nleak:_dri.so\nleak:libLLVM\nleak:libdbus\nleak:"
           "libX11\n"
           "leak:libxcb\nleak:libEGL\nleak:libGLdispatch\n";
}
namespace {
// RTLD_NODELETE keeps each library mapped until the process ends. A library that is not there just
// makes dlopen return null, which is ignored.
void PinGlDriver() {
    for (const char* lib :
         {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}
}  // namespace
#else
namespace {
void PinGlDriver() {}
}  // namespace
#endif

namespace app {

namespace {
// Lives as long as the world: when the world goes before the window, the window lets go of it.
struct WorldWatch {
    explicit WorldWatch(engine::World&) {}
    ~WorldWatch() {
        // Close clears `app`, so a window that went first is not called from here.
        if (app) app->Detach();
    }
    WindowedApp* app = nullptr;
};

using Clock = std::chrono::steady_clock;

// The window's icon from a PNG; a window without one still works, so a bad file is only logged.
void SetIcon(SDL_Window* window, const std::string& path, engine::Log& log) {
    if (path.empty()) return;
    engine::FileRead read = engine::ReadRegularFile(path, 1u << 20);
    std::string why = read.error;
    std::optional<Picture> icon;
    if (read.bytes) icon = DecodePng(*read.bytes, &why);
    if (!icon) {
        log.Write("No window icon: " + path + ": " + why);
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon->pixels.get(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

struct WindowedApp::Impl {
    engine::World* world = nullptr;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    AudioOutput audio;
    bool quit = false;
    int frames = 0;
    double lastFrameSeconds = 0;
    Clock::time_point lastStart{};
    bool haveLast = false;
    std::vector<uint8_t> lastFrame;
    std::vector<std::string> pendingShots;
    bool screenshotFailed = false;
    bool shotAsked = false;       // F12 went down since the last draw
    bool pressesStepped = false;  // a step has seen the presses read so far
    bool helpTaken = false;       // the help key's press this frame has shown or hidden it
    engine::FrameStepper stepper;
    engine::Ref<engine::Button> pressedButton;
    engine::Ref<engine::Slider> draggedSlider;
    // Each finger on the screen holds its own button or slider: the accelerator stays held
    // while another finger steers.
    struct Touch {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Slider> slider;
    };
    std::map<SDL_FingerID, Touch> touches;
    std::vector<SDL_GameController*> pads;
    bool sdlInited = false;
    bool padsInited = false;
    bool noDisplay = false;

    engine::Vec2 Screen() const {
        // The drawable size is in pixels and can exceed the window's size on a high-density
        // display. It is asked for afresh each time, so a resize needs no handling of its own.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // Mouse positions come in window points; the UI works in drawn pixels.
    engine::Vec2 ToPixels(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        engine::Vec2 s = Screen();
        // With a window 1280 points wide and a drawable of 2560 pixels, x = 100 becomes 200. The
        // lower bound of 1 avoids dividing by zero.
        return {static_cast<float>(x) * s.x / static_cast<float>(std::max(ww, 1)),
                static_cast<float>(y) * s.y / static_cast<float>(std::max(wh, 1))};
    }

    void DragTo(engine::Vec2 p) { Drag(draggedSlider.Get(), p); }

    void Drag(engine::Slider* s, engine::Vec2 p) {
        if (!s || !s->CanDrag()) return;
        engine::ScreenRect r = engine::ScreenRectOf(s->Object(), Screen());
        // The value is the pointer's share of the slider's width: on a slider from x = 100, 200
        // wide, a pointer at 150 gives 0.25. Height does not matter, so a drag may wander above or
        // below it.
        if (r.width > 0) s->SetNormalizedValue((p.x - r.x) / r.width);
    }

    // Whether anything but finger `id` (another finger, the mouse) holds `b` down.
    bool HeldByOther(const engine::Button* b, SDL_FingerID id) const {
        // The mouse counts as a holder too, so lifting a finger does not release a button the
        // mouse still presses.
        if (pressedButton.Get() == b) return true;
        for (const auto& [other, t] : touches)
            if (other != id && t.button.Get() == b) return true;
        return false;
    }

    void Finger(const SDL_Event& e) {
        engine::World& w = *world;
        engine::Vec2 screen = Screen();
        // Finger positions come as shares of the window.
        engine::Vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
        SDL_FingerID id = e.tfinger.fingerId;
        if (e.type == SDL_FINGERDOWN) {
            w.Service<engine::Input>().touchSeen = true;
            Touch t;
            engine::UiHit hit = engine::HitTest(w, p, screen);
            if (hit.button) {
                t.button = hit.button;
                hit.button->SetPressed(true);
            } else if (hit.slider) {
                t.slider = hit.slider;
                Drag(hit.slider, p);
            }
            touches[id] = t;
            return;
        }
        auto it = touches.find(id);
        if (it == touches.end()) return;
        engine::Button* b = it->second.button.Get();
        if (e.type == SDL_FINGERMOTION) {
            Drag(it->second.slider.Get(), p);
            if (b) b->SetPressed(engine::HitTestButton(w, p, screen) == b || HeldByOther(b, id));
        } else if (e.type == SDL_FINGERUP) {
            bool onIt = b && engine::HitTestButton(w, p, screen) == b;
            if (b && !HeldByOther(b, id)) b->SetPressed(false);
            touches.erase(it);
            if (onIt) engine::PlayerClicks::Press(*b);
        }
    }

    // Controllers go through the player's bindings (PlayerControls), by SDL's names.
    void Pad(const SDL_Event& e) {
        PlayerControls& controls = PlayerControls::Of(*world);
        switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_IsGameController(e.cdevice.which))
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                        pads.push_back(c);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                for (auto it = pads.begin(); it != pads.end(); ++it) {
                    SDL_Joystick* j = SDL_GameControllerGetJoystick(*it);
                    if (j && SDL_JoystickInstanceID(j) == e.cdevice.which) {
                        SDL_GameControllerClose(*it);
                        pads.erase(it);
                        break;
                    }
                }
                controls.PadRemoved();
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (const char* axis =
                        SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis)))
                    controls.PadAxis(axis, static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const char* button = SDL_GameControllerGetStringForButton(
                        SDL_GameControllerButton(e.cbutton.button)))
                    Pressing(
                        [&] { controls.PadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN); });
                break;
            default:
                break;
        }
    }

    // The window's own answer to the screenshot action, whichever key or button the player
    // bound it to.
    template <class F>
    void Pressing(F&& press) {
        auto& input = world->Service<engine::Input>();
        using engine::InputAction;
        bool shot = input.Pressed(InputAction::Screenshot);
        press();
        if (!world) return;
        // Taken from the event: a frame's later steps forget the press before the draw.
        if (!shot && input.Pressed(InputAction::Screenshot)) shotAsked = true;
    }

    void Pointer(const SDL_Event& e) {
        // Touches come as finger events; SDL's mouse copies of them would press twice.
        if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID)
            return;
        engine::World& w = *world;
        auto& input = w.Service<engine::Input>();
        engine::Vec2 screen = Screen();
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
            engine::UiFocus::Of(w).Hide();  // the mouse took over from the keys
            engine::Vec2 p = ToPixels(e.button.x, e.button.y);
            input.pointer = p;
            input.pointerDown = true;
            engine::UiHit hit = engine::HitTest(w, p, screen);
            if (hit.button) {
                pressedButton = hit.button;
                hit.button->SetPressed(true);
            } else if (hit.slider) {
                draggedSlider = hit.slider;
                DragTo(p);
            }
        } else if (e.type == SDL_MOUSEMOTION) {
            engine::Vec2 p = ToPixels(e.motion.x, e.motion.y);
            input.pointer = p;
            DragTo(p);
            // A press dragged off its button lets go of the look, and comes back on return.
            if (engine::Button* b = pressedButton.Get())
                b->SetPressed(engine::HitTestButton(w, p, screen) == b);
        } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
            engine::Vec2 p = ToPixels(e.button.x, e.button.y);
            input.pointer = p;
            input.pointerDown = false;
            if (engine::Button* b = pressedButton.Get()) {
                b->SetPressed(false);
                // A click is a press and a release on the same button.
                if (engine::HitTestButton(w, p, screen) == b) engine::PlayerClicks::Press(*b);
            }
            pressedButton.Reset();
            draggedSlider.Reset();
        }
    }

    void Key(const SDL_Event& e) {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode key = e.key.keysym.sym;
        if (down && !e.key.repeat &&
            (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            ToggleFullScreen();
            return;
        }
        // Bound by position: the key where W is on a US keyboard accelerates on any layout.
        const char* name = SDL_GetScancodeName(e.key.keysym.scancode);
        if (!name || !*name) return;
        Pressing([&] { PlayerControls::Of(*world).Key(name, down, e.key.repeat != 0); });
    }

    void ToggleFullScreen() {
        bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Remembered as the player's choice, for the settings screen and the next start.
        if (auto* settings = world ? world->FindService<engine::PlayerSettings>() : nullptr) {
            engine::PlayerSettingsValues v = settings->Values();
            v.fullscreen = !full;
            settings->Set(v);
            appliedSettings = settings->Revision();
        }
    }

    // The player's window choices (mode, size, vsync), applied when they changed.
    uint64_t appliedSettings = 0;
    void ApplyWindowSettings() {
        auto* settings = world ? world->FindService<engine::PlayerSettings>() : nullptr;
        if (!settings || settings->Revision() == appliedSettings) return;
        appliedSettings = settings->Revision();
        const engine::PlayerSettingsValues& v = settings->Values();
        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (full != v.fullscreen)
            SDL_SetWindowFullscreen(window, v.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        ApplyWindowSize(v.windowWidth, v.windowHeight, v.fullscreen);
        ApplyVsync(v.vsync);
    }

    // The size is the window's when it is not full screen; the desktop's size rules otherwise.
    void ApplyWindowSize(int width, int height, bool fullscreen) {
        if (fullscreen) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w == width && h == height) return;
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }

    // With vsync the swap waits for the display as well as our own pacing; a driver that
    // cannot wait keeps swapping at once.
    int vsyncApplied = -1;
    void ApplyVsync(bool on) {
        if (vsyncApplied == int(on)) return;
        vsyncApplied = int(on);
        SDL_GL_SetSwapInterval(on ? 1 : 0);
    }

    void PollInput() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            bool activity = (e.type == SDL_KEYDOWN && !e.key.repeat) ||
                            e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                            e.type == SDL_CONTROLLERBUTTONDOWN;
            if (activity) world->Service<engine::Input>().NoteActivity();
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    Key(e);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION:
                    Pointer(e);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION:
                    Finger(e);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                case SDL_CONTROLLERDEVICEREMOVED:
                case SDL_CONTROLLERAXISMOTION:
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    Pad(e);
                    break;
                default:
                    break;
            }
        }
    }

    // A fresh name by the world's clock, so a script that pins the clock names its shots.
    static std::string NewScreenshotPath(engine::World& w) {
        std::filesystem::path folder = ScreenshotFolder(w.GetPlatform().DataFolder());
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return ScreenshotPath(folder, w.GetClock().NowLocal()).string();
    }

    void Draw(engine::World& w) {
        engine::Vec2 s = Screen();
        int width = static_cast<int>(s.x), height = static_cast<int>(s.y);
        renderer->Draw(w, width, height);
        int number = frames + 1;
        if (!options.screenshotPath.empty() && number == options.screenshotFrame)
            pendingShots.push_back(options.screenshotPath);
        if (shotAsked) {
            shotAsked = false;
            pendingShots.push_back(NewScreenshotPath(w));
        }
        // The back buffer is only defined until the swap, so it is read here or not at all.
        if (!options.captureEveryFrame && pendingShots.empty()) return;
        lastFrame = Renderer::ReadPixels(width, height);
        for (const std::string& path : pendingShots) {
            bool ok = WritePng(path, width, height, lastFrame);
            if (!ok) screenshotFailed = true;
            w.GetLog().Tell(ok ? "Saved screenshot " + path : "Could not write screenshot " + path);
        }
        pendingShots.clear();
    }
};

WindowedApp::WindowedApp() : impl_(std::make_unique<Impl>()) {}
WindowedApp::~WindowedApp() {
    Close();
}

bool WindowedApp::Open(engine::World& world, const WindowOptions& options, std::string* error) {
    Impl& d = *impl_;
    d.world = &world;
    d.options = options;
    PinGlDriver();
    d.noDisplay = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // SDL finds no video device when there is no display to connect to.
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        d.noDisplay = true;
        return false;
    }
    d.sdlInited = true;
    // Without a controller subsystem the keyboard, mouse and touch still drive.
    d.padsInited = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // SDL falls back to drawing off screen when there is no display; nobody would see that
    // window, so it counts as no display unless asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        if (error) *error = "no display to open a window on";
        d.noDisplay = true;
        Close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!d.window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    const char* whatToDo =
        ": the game needs OpenGL 3.3; update the graphics driver, or run with --headless";
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        if (error)
            *error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")" + whatToDo;
        Close();
        return false;
    }
    // Some drivers hand out an older context than asked for.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        if (error)
            *error = "the graphics driver offers OpenGL " + std::to_string(major) + "." +
                     std::to_string(minor) + whatToDo;
        Close();
        return false;
    }
    if (std::error_code ec; !std::filesystem::is_regular_file(options.fontPath, ec)) {
        if (error)
            *error = "the UI font " + options.fontPath +
                     " is missing: install the fonts-dejavu-core package, or run with --headless";
        Close();
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // we pace frames ourselves, to the game's target frame rate
    SetIcon(d.window, options.iconPath, world.GetLog());
    d.renderer = std::make_unique<Renderer>();
    if (!d.renderer->Init(options.fontPath, error)) {
        Close();
        return false;
    }
    if (options.audio) {
        std::string why;
        if (!d.audio.Open(&why)) world.GetLog().Tell("Playing without sound: " + why);
    }
    world.GetPlatform().SetHeadless(false);
    world.SetDraw([this](engine::World& w) { impl_->Draw(w); });
    world.Service<WorldWatch>().app = this;
    return true;
}

bool WindowedApp::NoDisplay() const {
    return impl_->noDisplay;
}

bool WindowedApp::RunFrame() {
    Impl& d = *impl_;
    if (!d.window || d.quit) return false;
    Clock::time_point start = Clock::now();
    // The measured time since the last frame began; a stall (a dragged window) counts as a
    // quarter second so the game does not leap.
    double dt =
        d.haveLast ? std::chrono::duration<double>(start - d.lastStart).count() : 1.0 / 60.0;
    dt = std::min(dt, 0.25);
    d.lastStart = start;
    d.haveLast = true;
    d.lastFrameSeconds = dt;

    if (!d.world) return false;
    // The game steps by the headless frame time, however fast this draws, so what was driven
    // here plays back headless step for step. The events are read once a drawn frame and held
    // across its steps; a press counts on the next step only, so a frame with no step keeps it
    // for the one after.
    auto& input = d.world->Service<engine::Input>();
    if (d.pressesStepped) {
        input.BeginFrame();
        d.helpTaken = false;
    }
    d.pressesStepped = false;
    d.PollInput();
    if (!d.world) return false;
    d.ApplyWindowSettings();
    engine::UiFocus::Of(*d.world).screen = d.Screen();
    int steps = d.stepper.Advance(d.options.frameTime > 0 ? d.options.frameTime : dt);
    for (int i = 0; i < steps && d.world; ++i) {
        if (i > 0) {
            input.BeginFrame();
            d.helpTaken = false;
        }
        d.world->Step(engine::FrameStepper::kStep);
        d.pressesStepped = true;
        // A script's key step presses F12 inside a step, where no key event sees it.
        if (d.world && input.Pressed(engine::InputAction::Screenshot)) d.shotAsked = true;
        // The help key, from a key event or a script, once for each press however many steps
        // see it.
        if (d.world && input.Pressed(engine::InputAction::Help) && !d.helpTaken) {
            d.renderer->SetHelpVisible(!d.renderer->HelpVisible());
            d.helpTaken = true;
        }
    }
    if (!d.world) return false;
    d.world->Draw();
    d.audio.Update(*d.world);
    SDL_GL_SwapWindow(d.window);
    ++d.frames;

    int target = d.world->GetTime().targetFrameRate;
    if (target > 0) {
        auto due = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(1.0 / target));
        std::this_thread::sleep_until(due);
    }
    if (d.options.maxFrames > 0 && d.frames >= d.options.maxFrames) return false;
    return !d.quit && !d.world->GetPlatform().QuitRequested();
}

// May be called again or after a partial Open, because each handle is tested and then cleared.
// Open's failure paths and the destructor rely on that.
void WindowedApp::Close() {
    Impl& d = *impl_;
    // Sound goes first, which ends the mixing callback before the rest is taken down.
    d.audio.Close();
    if (d.world) {
        d.world->SetDraw(nullptr);
        // Without this, a world that outlives the window would call Detach on a destroyed object.
        d.world->Service<WorldWatch>().app = nullptr;
        d.world = nullptr;
    }
    if (d.context) {
        // GL objects go while their context is still current.
        d.renderer.reset();
        SDL_GL_DeleteContext(d.context);
        d.context = nullptr;
    }
    if (d.window) SDL_DestroyWindow(d.window);
    d.window = nullptr;
    // Controllers are closed while their subsystem is still running.
    for (SDL_GameController* c : d.pads) SDL_GameControllerClose(c);
    d.pads.clear();
    d.touches.clear();
    if (d.padsInited) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    d.padsInited = false;
    // SDL counts subsystem starts, so this gives back only the one made in Open.
    if (d.sdlInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    d.sdlInited = false;
}

engine::Vec2 WindowedApp::ScreenSize() const {
    // Gives zero by zero when no window is open, as SDL has nothing to measure.
    return impl_->window ? impl_->Screen() : engine::Vec2(0, 0);
}
void WindowedApp::ToggleFullScreen() {
    if (impl_->window) impl_->ToggleFullScreen();
}
void WindowedApp::Detach() {
    // Called while the world is being destroyed, so it only drops the pointer. RunFrame then
    // returns false, and Close skips its calls on the world.
    impl_->world = nullptr;
}

bool WindowedApp::SaveScreenshot(const std::string& path) {
    Impl& d = *impl_;
    if (!d.window || !d.world) return false;
    std::string file = path.empty() ? Impl::NewScreenshotPath(*d.world) : path;
    engine::Vec2 s = d.Screen();
    int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
    d.renderer->Draw(*d.world, w, h);
    d.lastFrame = Renderer::ReadPixels(w, h);
    bool ok = WritePng(file, w, h, d.lastFrame);
    if (!ok) d.screenshotFailed = true;
    d.world->GetLog().Tell(ok ? "Saved screenshot " + file : "Could not write screenshot " + file);
    return ok;
}

bool WindowedApp::ShowError(const std::string& message, std::string* error) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Driving School", message.c_str(),
                                 impl_->window) == 0)
        return true;
    if (error) *error = SDL_GetError();
    return false;
}

void WindowedApp::RequestScreenshot(const std::string& path) {
    // Written by the next Draw; failures show only in the log and in ScreenshotFailed.
    impl_->pendingShots.push_back(path);
}
const std::vector<uint8_t>& WindowedApp::LastFrame() const {
    // The reference stays valid as long as the window object, but a later capture replaces the
    // pixels behind it.
    return impl_->lastFrame;
}
bool WindowedApp::ScreenshotFailed() const {
    return impl_->screenshotFailed;
}
Renderer& WindowedApp::GetRenderer() {
    // Needs a successful Open first; before that, and after Close, there is no renderer to refer
    // to.
    return *impl_->renderer;
}
int WindowedApp::FramesRun() const {
    return impl_->frames;
}
double WindowedApp::LastFrameSeconds() const {
    return impl_->lastFrameSeconds;
}

// Returns 1 when the window cannot open or a screenshot failed, and 0 otherwise. The window is
// closed on return, while the caller's world still exists.
int RunWindowed(engine::World& world, const WindowOptions& options) {
    WindowedApp app;
    std::string error;
    if (!app.Open(world, options, &error)) {
        world.GetLog().Write("drivingschool: " + error);
        return 1;
    }
    // The body is empty because RunFrame does the work and the pacing itself.
    while (app.RunFrame()) {
    }
    return app.ScreenshotFailed() ? 1 : 0;
}

}  // namespace app
