// The window draws scene data: a box where the camera sees it, text where its label stands, a
// button that a mouse click presses, the minimap viewport and post-volume tints; screenshots
// hold what was drawn. Runs on a private Xvfb display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "app/WindowTest.h"
#include "app/platform/WindowedApp.h"
#include "app/render/Renderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PostEffectVolume.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/VisualEffect.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

class ClickProbe : public Component {
public:
    int clicks = 0;
    void Pressed() { ++clicks; }
    static void Describe(Description<ClickProbe>& d) {
        d.Operation("Pressed", &ClickProbe::Pressed);
    }
};
DS_REGISTER_COMPONENT(ClickProbe);

struct Rgb {
    int r, g, b;
};

class Frame {
public:
    Frame(std::vector<uint8_t> px, int w, int h) : px_(std::move(px)), w_(w), h_(h) {}
    Rgb At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
        return {px_[i], px_[i + 1], px_[i + 2]};
    }
    Rgb At(Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Pixels in the rectangle brighter than `level` in every channel.
    int Bright(ScreenRect r, int level) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                Rgb c = At(x, y);
                if (c.r > level && c.g > level && c.b > level) ++n;
            }
        return n;
    }
    bool Empty() const { return px_.empty(); }

private:
    std::vector<uint8_t> px_;
    int w_, h_;
};

class RenderTest : public apptest::WindowTest {
protected:
    // Opens the window, shown, keeping every frame.
    bool Open(app::WindowOptions options = {}) { return WindowTest::Open(Captured(options)); }
    Frame RunAndRead() {
        window.RunFrame();
        Vec2 s = window.ScreenSize();
        return Frame(window.LastFrame(), static_cast<int>(s.x), static_cast<int>(s.y));
    }

    Camera& MainCamera(Color background) {
        SceneObject& o = world.CreateObject("Main Camera");
        o.SetTag(Camera::kMainTag);
        auto& c = o.AddComponent<Camera>();
        c.clearFlags = CameraClear::SolidColor;
        c.backgroundColor = background;
        o.transform.localPosition = {0, 0, -6};
        return c;
    }
    // An orthographic inset over the main view, on green.
    Camera& MapCamera(Vec4 viewport, float size) {
        auto& map = world.CreateObject("MinimapCam").AddComponent<Camera>();
        map.orthographic = true;
        map.orthographicSize = size;
        map.depth = 1;
        map.clearFlags = CameraClear::SolidColor;
        map.backgroundColor = {0, 1, 0, 1};
        map.viewportRect = viewport;
        return map;
    }
};

TEST_F(RenderTest, BoxTextAndButtonAppearWhereTheSceneHasThemAndAClickRunsTheBinding) {
    Camera& cam = MainCamera({0.1f, 0.1f, 0.1f, 1});
    SceneObject& sun = world.CreateObject("Sun");
    sun.AddComponent<Light>().type = LightType::Directional;  // shining the way the camera looks

    SceneObject& box = world.CreateObject("Box");
    auto& mesh = box.AddComponent<MeshRenderer>();
    mesh.material.SetMainColor({0.9f, 0.1f, 0.1f, 1});
    box.transform.localPosition = {-2, 0, 0};
    box.transform.localScale = {1.5f, 1.5f, 1.5f};

    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    SceneObject& label = world.CreateObject("Label", &canvasObject);
    auto& lr = label.AddComponent<UiRect>();
    lr.anchorMin = lr.anchorMax = lr.pivot = {0, 1};
    lr.anchoredPosition = {40, -40};
    lr.sizeDelta = {420, 90};
    auto& text = label.AddComponent<TextLabel>();
    text.text = "Parking 123";
    text.fontSize = 60;
    text.alignment = TextAlignment::MiddleLeft;

    SceneObject& probe = world.CreateObject("Probe");
    auto& clicks = probe.AddComponent<ClickProbe>();
    SceneObject& buttonObject = world.CreateObject("Button", &canvasObject);
    auto& br = buttonObject.AddComponent<UiRect>();
    br.anchorMin = br.anchorMax = br.pivot = {1, 0};
    br.anchoredPosition = {-60, 60};
    br.sizeDelta = {240, 90};
    auto& bi = buttonObject.AddComponent<Image>();
    bi.color = {0.1f, 0.3f, 1, 1};
    bi.rounded = true;
    auto& button = buttonObject.AddComponent<Button>();
    Binding call;
    call.target = &probe;
    call.component = "ClickProbe";
    call.operation = "Pressed";
    button.onClick.push_back(call);

    if (!Open()) GTEST_SKIP() << skipReason;
    Frame f = RunAndRead();
    ASSERT_FALSE(f.Empty());
    Vec2 screen = window.ScreenSize();
    ASSERT_EQ(screen, Vec2(1280, 720));

    // The box: where the camera's own projection puts its centre, lit red.
    Vec3 centre = cam.WorldToScreenPoint(box.transform.Position(), screen);
    Rgb c = f.At(Vec2(centre));
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 80);
    EXPECT_LT(c.b, 80);
    Rgb beside = f.At(Vec2(cam.WorldToScreenPoint({2, 0, 0}, screen)));
    EXPECT_NEAR(beside.r, 26, 3) << "the background right of the box";

    // The label: white text pixels inside its rectangle, none in the same-sized space below it.
    ScreenRect lrect = ScreenRectOf(label, screen);
    EXPECT_GT(f.Bright(lrect, 200), 500);
    ScreenRect below = lrect;
    below.y += lrect.height + 20;
    EXPECT_EQ(f.Bright(below, 200), 0);

    // The button: its blue image where its rectangle is.
    ScreenRect brect = ScreenRectOf(buttonObject, screen);
    Rgb bc = f.At(brect.Center());
    EXPECT_GT(bc.b, 200);
    EXPECT_LT(bc.r, 60);

    // A click at the button's position runs its binding in the next frame's input phase.
    auto mouse = [&](Uint32 type, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, brect.Center());
    f = RunAndRead();
    EXPECT_TRUE(button.Pressed());
    EXPECT_LT(f.At(brect.Center()).b, bc.b - 20) << "a pressed button looks darker";
    mouse(SDL_MOUSEBUTTONUP, brect.Center());
    window.RunFrame();
    EXPECT_EQ(clicks.clicks, 1);

    // A press that ends elsewhere is no click.
    mouse(SDL_MOUSEBUTTONDOWN, brect.Center());
    mouse(SDL_MOUSEBUTTONUP, {10, 700});
    window.RunFrame();
    EXPECT_EQ(clicks.clicks, 1);
    EXPECT_FALSE(button.Pressed());
}

TEST_F(RenderTest, MinimapViewportAndPostVolumeWeights) {
    MainCamera({0, 0, 0, 1});
    MapCamera({0.75f, 0.75f, 0.25f, 0.25f}, 40);  // the top right sixteenth

    SceneObject& volumeObject = world.CreateObject("Nitrous");
    auto& volume = volumeObject.AddComponent<PostEffectVolume>();
    volume.tint = {1, 1, 1, 1};

    if (!Open()) GTEST_SKIP() << skipReason;
    struct Case {
        float weight;
        int grey;  // the main view's black washed towards white
    } cases[] = {{0, 0}, {0.5f, 128}, {1, 255}, {1.3f, 255}};
    for (const Case& k : cases) {
        volume.weight = k.weight;
        Frame f = RunAndRead();
        EXPECT_NEAR(f.At(100, 600).r, k.grey, 3) << "weight " << k.weight;
        Rgb mapPixel = f.At(1200, 60);
        EXPECT_NEAR(mapPixel.g, 255, 3) << "weight " << k.weight;
        EXPECT_NEAR(mapPixel.r, k.grey, 3) << "weight " << k.weight;
    }
    volumeObject.SetActive(false);
    EXPECT_NEAR(RunAndRead().At(100, 600).r, 0, 3);
}

// An inset map keeps its picture between redraws: it shows on every frame, and what moves in it
// shows at its new place within two frames.
TEST_F(RenderTest, AnInsetMapShowsEveryFrameAndFollowsWhatMoves) {
    MainCamera({0, 0, 0, 1});
    MapCamera({0.5f, 0.5f, 0.5f, 0.5f}, 10).Object().transform.localPosition = {0, 0, -20};
    SceneObject& box = world.CreateObject("Box");
    auto& r = box.AddComponent<MeshRenderer>();
    r.material.SetMainColor(Color::Red());
    r.material.SetColor("_EmissionColor", Color::Red());
    r.material.EnableKeyword("_EMISSION");
    box.transform.localScale = {4, 4, 1};
    if (!Open()) GTEST_SKIP() << skipReason;
    Vec2 centre{960, 180};  // the map's middle, on screen
    auto at = [&] { return RunAndRead().At(centre); };
    EXPECT_GT(at().r, 200) << "the box, in the middle of the map";
    box.transform.localPosition = {100, 0, 0};  // out of the map's sight
    std::vector<Rgb> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(at());
    for (const Rgb& c : seen) EXPECT_TRUE(c.r > 200 || c.g > 200) << "the map, not the view below";
    EXPECT_GT(seen[1].g, 200) << "the box gone from the map by the second frame";
    EXPECT_GT(seen[3].g, 200);
    EXPECT_LT(seen[3].r, 50);
}

TEST_F(RenderTest, AMapFromAboveReadsOnADarkNight) {
    Camera& cam = MainCamera({0, 0, 0, 1});
    cam.Object().transform.localPosition = {0, 20, 0};
    cam.Object().transform.localRotation = Euler(90, 0, 0);  // looking straight down
    cam.orthographicSize = 10;
    auto& lighting = world.Service<SceneLighting>();
    lighting.ambientColor = Color::Black();  // no sun, no lamps: a night with nothing lit
    SceneObject& ground = world.CreateObject("Ground");
    ground.AddComponent<MeshRenderer>().shape = PrimitiveShape::Plane;
    if (!Open()) GTEST_SKIP() << skipReason;
    struct Case {
        bool map;
        bool readable;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        cam.orthographic = c.map;
        Frame f = RunAndRead();
        EXPECT_EQ(f.At(640, 360).g > 100, c.readable) << (c.map ? "the map" : "the eye's view");
    }
}

TEST_F(RenderTest, ScreenshotFileHoldsTheDrawnFrame) {
    MainCamera({0.1f, 0.1f, 0.1f, 1});
    SceneObject& box = world.CreateObject("Box");
    auto& mesh = box.AddComponent<MeshRenderer>();
    mesh.material.SetMainColor(Color::Black());
    mesh.material.SetColor("_EmissionColor", {0, 1, 0, 1});
    mesh.material.EnableKeyword("_EMISSION");
    box.transform.localScale = {3, 3, 3};

    auto path = std::filesystem::temp_directory_path() /
                ("ds-render-" + std::to_string(::getpid()) + ".png");
    app::WindowOptions options;
    options.screenshotPath = path.string();
    options.screenshotFrame = 2;
    if (!Open(options)) GTEST_SKIP() << skipReason;
    window.RunFrame();
    EXPECT_FALSE(std::filesystem::exists(path));
    window.RunFrame();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(window.ScreenshotFailed());

    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    auto px = [&](int x, int y) {
        unsigned char* p =
            png + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    Rgb centre = px(640, 360), corner = px(20, 20);
    EXPECT_EQ(centre.g, 255);  // emission is drawn whatever the light
    EXPECT_LT(centre.r, 5);
    EXPECT_NEAR(corner.g, 26, 3);
    stbi_image_free(png);
    std::filesystem::remove(path);
}

TEST_F(RenderTest, SkySpritesParticlesAndLamps) {
    Camera& cam = MainCamera({0, 0, 0, 1});
    cam.clearFlags = CameraClear::Sky;
    auto& lighting = world.Service<SceneLighting>();
    lighting.sky.SetColor("_SkyTint", {1, 0, 0, 1});
    lighting.sky.SetColor("_GroundColor", {0, 0, 1, 1});
    lighting.ambientColor = Color::Black();

    SceneObject& icon = world.CreateObject("Icon");  // left of centre, facing the camera
    auto& sprite = icon.AddComponent<SpriteRenderer>();
    sprite.color = Color::Green();
    icon.transform.localPosition = {-3, 0, 0};

    SceneObject& smoke = world.CreateObject("Smoke");  // right of centre: one still puff
    auto& emitter = smoke.AddComponent<ParticleEmitter>();
    emitter.Stop();
    emitter.startColor = Color::White();
    emitter.startSize = 1.5f;
    emitter.startSpeed = 0;
    smoke.transform.localPosition = {3, 0, 0};

    // A floor lit by one lamp only: bright under it, dark far from it.
    SceneObject& floor = world.CreateObject("Floor");
    auto& mesh = floor.AddComponent<MeshRenderer>();
    mesh.shape = PrimitiveShape::Plane;
    floor.transform.localPosition = {0, -2, 4};
    SceneObject& lamp = world.CreateObject("Lamp");
    auto& light = lamp.AddComponent<Light>();
    light.range = 3;
    light.intensity = 2;
    lamp.transform.localPosition = {0, -1, 2};

    if (!Open()) GTEST_SKIP() << skipReason;
    emitter.Emit(1);
    Frame f = RunAndRead();
    Vec2 screen = window.ScreenSize();
    Rgb top = f.At(640, 5);
    EXPECT_GT(top.r, 150) << "the sky overhead";
    EXPECT_LT(top.b, 100);
    Rgb iconPixel = f.At(Vec2(cam.WorldToScreenPoint({-3, 0, 0}, screen)));
    EXPECT_EQ(iconPixel.g, 255);
    EXPECT_EQ(iconPixel.r, 0);
    Rgb puff = f.At(Vec2(cam.WorldToScreenPoint({3, 0, 0}, screen)));
    EXPECT_GT(puff.g, 200) << "a white particle over the sky";
    Rgb lit = f.At(Vec2(cam.WorldToScreenPoint({0, -2, 2}, screen)));
    Rgb far = f.At(Vec2(cam.WorldToScreenPoint({4, -2, 8}, screen)));
    EXPECT_GT(lit.r, 100) << "under the lamp";
    EXPECT_LT(far.r, 10) << "out of the lamp's range";

    emitter.Clear();
    light.SetEnabled(false);
    Frame after = RunAndRead();
    EXPECT_LT(after.At(Vec2(cam.WorldToScreenPoint({3, 0, 0}, screen))).g, 50);
    EXPECT_LT(after.At(Vec2(cam.WorldToScreenPoint({0, -2, 2}, screen))).r, 10)
        << "the lamp is off";
}

// Rows of the rectangle that hold bright text pixels: first and last.
std::pair<int, int> InkRows(const Frame& f, ScreenRect r) {
    int first = -1, last = -1;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        if (f.Bright({r.x, static_cast<float>(y), r.width, 1}, 160) > 0) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}

TEST_F(RenderTest, TextScalesWithTheWindowAndWrapsToItsRectangle) {
    MainCamera({0, 0, 0, 1});
    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    auto place = [&](const char* name, float y) -> SceneObject& {
        SceneObject& o = world.CreateObject(name, &canvasObject);
        auto& r = o.AddComponent<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = {0, 1};
        r.anchoredPosition = {40, y};
        r.sizeDelta = {500, 200};
        return o;
    };
    SceneObject& single = place("Single", -40);
    auto& t = single.AddComponent<TextLabel>();
    t.text = "HHHH";
    t.fontSize = 40;
    t.alignment = TextAlignment::UpperLeft;
    SceneObject& wrapped = place("Wrapped", -300);
    auto& w = wrapped.AddComponent<TextLabel>();
    w.text = "HHHH HHHH HHHH HHHH HHHH";  // about twice as wide as its rectangle
    w.fontSize = 40;
    w.alignment = TextAlignment::UpperLeft;

    if (!Open()) GTEST_SKIP() << skipReason;
    Frame big = RunAndRead();
    auto [top, bottom] = InkRows(big, ScreenRectOf(single, window.ScreenSize()));
    int capHeight = bottom - top + 1;
    EXPECT_NEAR(capHeight, 29, 2) << "capitals of a 40 pixel font";
    auto [wtop, wbottom] = InkRows(big, ScreenRectOf(wrapped, window.ScreenSize()));
    EXPECT_GT(wbottom - wtop + 1, capHeight * 2) << "wrapped onto more than one line";

    w.wrap = false;
    auto [otop, obottom] = InkRows(RunAndRead(), ScreenRectOf(wrapped, window.ScreenSize()));
    EXPECT_NEAR(obottom - otop + 1, capHeight, 1) << "one long line";

    // Half the window: half the canvas scale, rasterised at 20 pixels rather than shrunk.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 640, 360);
    // The X server takes the new size in its own time; a busy machine may need a few frames.
    Frame small = RunAndRead();
    for (int i = 0; i < 200 && window.ScreenSize() != Vec2(640, 360); ++i) small = RunAndRead();
    small = RunAndRead();
    ASSERT_EQ(window.ScreenSize(), Vec2(640, 360));
    auto [stop, sbottom] = InkRows(small, ScreenRectOf(single, window.ScreenSize()));
    EXPECT_NEAR(sbottom - stop + 1, capHeight / 2.0, 1.5);
    // Sharp: the capitals' stems are solid white, not smeared grey.
    ScreenRect sr = ScreenRectOf(single, window.ScreenSize());
    EXPECT_GT(small.Bright({sr.x, static_cast<float>(stop), sr.width,
                            static_cast<float>(sbottom - stop + 1)},
                           240),
              60);
}

TEST_F(RenderTest, KeysFillTheInputStateAndTheMouseDragsSliders) {
    MainCamera({0, 0, 0, 1});
    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    SceneObject& volume = world.CreateObject("Volume", &canvasObject);
    auto& r = volume.AddComponent<UiRect>();
    r.sizeDelta = {400, 40};  // centred: x from 440 to 840
    auto& slider = volume.AddComponent<Slider>();
    slider.maxValue = 10;
    slider.wholeNumbers = true;

    if (!Open()) GTEST_SKIP() << skipReason;
    // Keys by their place: the key where W is on a US keyboard, whatever the layout prints on
    // it (here Z, as on a French keyboard), accelerates.
    auto key = [](Uint32 type, SDL_Scancode place, SDL_Keycode printed) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = place;
        e.key.keysym.sym = printed;
        SDL_PushEvent(&e);
    };
    auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    auto& input = world.Service<Input>();

    key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z);
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
    window.RunFrame();
    EXPECT_TRUE(input.Held(InputAction::Throttle));
    EXPECT_TRUE(input.Pressed(InputAction::Throttle));
    EXPECT_FLOAT_EQ(input.Steer(), -1);
    window.RunFrame();
    EXPECT_TRUE(input.Held(InputAction::Throttle));
    EXPECT_FALSE(input.Pressed(InputAction::Throttle)) << "a press counts in one frame only";
    key(SDL_KEYUP, SDL_SCANCODE_W, SDLK_z);
    key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1);
    window.RunFrame();
    EXPECT_FALSE(input.Held(InputAction::Throttle));
    EXPECT_TRUE(window.GetRenderer().HelpVisible());

    // Press on the slider's track, drag right, let go, then moving no longer drags.
    mouse(SDL_MOUSEBUTTONDOWN, 540, 360);
    window.RunFrame();
    EXPECT_FLOAT_EQ(slider.value, 3);  // a quarter of the way, rounded
    mouse(SDL_MOUSEMOTION, 800, 380);
    window.RunFrame();
    EXPECT_FLOAT_EQ(slider.value, 9);
    mouse(SDL_MOUSEMOTION, 2000, 380);
    window.RunFrame();
    EXPECT_FLOAT_EQ(slider.value, 10);
    mouse(SDL_MOUSEBUTTONUP, 2000, 380);
    mouse(SDL_MOUSEMOTION, 440, 360);
    window.RunFrame();
    EXPECT_FLOAT_EQ(slider.value, 10);
}

}  // namespace

TEST_F(RenderTest, AFlameStretchesBackFromItsPipeAsItsLengthGrows) {
    Camera& cam = MainCamera({0, 0, 0, 1});
    // A pipe at the origin pointing along +x: its flame grows back along -x, across the view.
    SceneObject& pipe = world.CreateObject("Flame");
    pipe.transform.localRotation = Euler(0, 90, 0);
    auto& fx = pipe.AddComponent<VisualEffect>();
    fx.color = {0.3f, 0.5f, 1, 1};
    fx.size = 0.3f;
    fx.stretchFloat = "Nos Length";
    fx.playing = true;
    if (!Open()) GTEST_SKIP() << skipReason;
    Vec2 screen = window.ScreenSize();
    auto blueAt = [&](const Frame& f, Vec3 p) {
        return f.At(Vec2(cam.WorldToScreenPoint(p, screen))).b;
    };

    struct Case {
        float length;
        bool behindPipe, oneMetre, twoAndAHalf;  // whether the flame reaches so far back
    };
    for (Case c : {Case{0, false, false, false}, Case{-1.5f, true, true, false},
                   Case{-3, true, true, true}}) {
        fx.SetFloat("Nos Length", c.length);
        Frame f = RunAndRead();
        SCOPED_TRACE(c.length);
        EXPECT_EQ(blueAt(f, {-0.4f, 0, 0}) > 150, c.behindPipe);
        EXPECT_EQ(blueAt(f, {-1, 0, 0}) > 150, c.oneMetre);
        EXPECT_EQ(blueAt(f, {-2.5f, 0, 0}) > 150, c.twoAndAHalf);
        EXPECT_LT(blueAt(f, {1, 0, 0}), 50) << "nothing ahead of the pipe";
        if (c.length == 0) {
            EXPECT_GT(blueAt(f, {0, 0, 0}), 150) << "a glow at the pipe";
        }
    }
}

namespace {

struct LitFloorCase {
    const char* name;
    bool sun;        // else night: a headlight and no ambient
    Vec3 litPoint;   // on the floor, expected bright
    Vec3 darkPoint;  // on the floor, expected dark
};

}  // namespace

// A floor under a hovering slab in the sun shows the slab's shadow beneath it; at night a
// headlight lights a cone of the floor ahead of it and nothing beside.
TEST_F(RenderTest, SunShadowAndHeadlightConeLandOnTheFloor) {
    const LitFloorCase cases[] = {
        {"shadow", true, {2.5f, -2, 4}, {-2.5f, -2, 4}},
        {"headlight", false, {0, -2, 2.9f}, {-3, -2, 2.9f}},
    };
    Camera& cam = MainCamera({0, 0, 0, 1});
    auto& lighting = world.Service<SceneLighting>();
    SceneObject& floor = world.CreateObject("Floor");
    floor.AddComponent<MeshRenderer>().shape = PrimitiveShape::Plane;
    floor.transform.localPosition = {0, -2, 4};
    // Edge-on to the camera, so it hides nothing of the floor itself.
    SceneObject& slab = world.CreateObject("Slab");
    slab.AddComponent<MeshRenderer>();
    slab.transform.localPosition = {-2.5f, 0, 4};
    slab.transform.localScale = {2.5f, 0.02f, 2.5f};
    SceneObject& sunObject = world.CreateObject("Sun");
    auto& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    sunObject.transform.SetLocalEulerAngles({90, 0, 0});
    SceneObject& lampObject = world.CreateObject("Headlight");
    auto& lamp = lampObject.AddComponent<Light>();
    lamp.type = LightType::Spot;
    lamp.range = 14;
    lamp.intensity = 3;
    lamp.spotAngle = 40;
    lampObject.transform.SetLocalEulerAngles({35, 0, 0});
    if (!Open()) GTEST_SKIP() << skipReason;
    Vec2 screen = window.ScreenSize();
    for (const LitFloorCase& c : cases) {
        SCOPED_TRACE(c.name);
        sun.SetEnabled(c.sun);
        lamp.SetEnabled(!c.sun);
        slab.SetActive(c.sun);
        lighting.ambientColor = c.sun ? Color{0.2f, 0.2f, 0.2f, 1} : Color::Black();
        Frame f = RunAndRead();
        Rgb lit = f.At(Vec2(cam.WorldToScreenPoint(c.litPoint, screen)));
        Rgb dark = f.At(Vec2(cam.WorldToScreenPoint(c.darkPoint, screen)));
        EXPECT_GT(lit.r, 150);
        EXPECT_LT(dark.r, 70);
    }
}

// A translucent gate in front of a box lets the box show through instead of hiding it; a lamp
// with emission glows far brighter than its dark colour lit.
TEST_F(RenderTest, TranslucentGateBlendsAndEmissionGlowsInTheDark) {
    Camera& cam = MainCamera({0, 0, 0, 1});
    world.Service<SceneLighting>().ambientColor = Color{0.6f, 0.6f, 0.6f, 1};
    SceneObject& box = world.CreateObject("Box");
    box.AddComponent<MeshRenderer>().material.SetMainColor(Color::Green());
    box.transform.localPosition = {-1.5f, 0, 4};
    SceneObject& gate = world.CreateObject("Gate");
    gate.AddComponent<MeshRenderer>().material.SetMainColor({1, 0, 0, 0.4f});
    gate.transform.localPosition = {-1.5f, 0, 1};
    gate.transform.localScale = {2, 2, 0.1f};
    SceneObject& brake = world.CreateObject("BrakeLamp");
    auto& lamp = brake.AddComponent<MeshRenderer>();
    lamp.material.SetMainColor({0.2f, 0, 0, 1});
    lamp.material.SetColor("_EmissionColor", {1, 0.1f, 0.05f, 1});
    lamp.material.EnableKeyword("_EMISSION");
    brake.transform.localPosition = {2, 0, 4};
    if (!Open()) GTEST_SKIP() << skipReason;
    world.Service<SceneLighting>().ambientColor = Color{0.6f, 0.6f, 0.6f, 1};
    Frame f = RunAndRead();
    Vec2 screen = window.ScreenSize();
    Rgb through = f.At(Vec2(cam.WorldToScreenPoint({-1.5f, 0, 4}, screen)));
    EXPECT_GT(through.g, 40) << "the box behind the gate";
    EXPECT_GT(through.r, 40) << "the gate's tint";
    Rgb glow = f.At(Vec2(cam.WorldToScreenPoint({2, 0, 4}, screen)));
    EXPECT_GT(glow.r, 220);
    EXPECT_LT(glow.g, 120);
}

// Runs of one mesh follow each other in the instance buffer: each must be drawn with its own
// instances, whether the draw names its first instance or points the attributes at it.
TEST_F(RenderTest, EveryRunDrawsItsOwnInstancesWithOrWithoutBaseInstances) {
    Camera& cam = MainCamera({0, 0, 0, 1});
    struct Thing {
        PrimitiveShape shape;
        Color color;
        Vec3 at;
    };
    const Thing things[] = {
        {PrimitiveShape::Cube, Color::Red(), {-2.2f, 0, 4}},
        {PrimitiveShape::Sphere, Color::Green(), {0, 0, 4}},
        {PrimitiveShape::Cube, Color::Blue(), {2.2f, 0, 4}},
        {PrimitiveShape::Cylinder, {1, 1, 0, 1}, {0, 1.8f, 4}},
    };
    for (const Thing& t : things) {
        SceneObject& o = world.CreateObject("Thing");
        auto& r = o.AddComponent<MeshRenderer>();
        r.shape = t.shape;
        r.material.SetMainColor(t.color);
        o.transform.localPosition = t.at;
    }
    if (!Open()) GTEST_SKIP() << skipReason;
    world.Service<SceneLighting>().ambientColor = Color::White();
    Vec2 screen = window.ScreenSize();
    for (bool base : {true, false, true}) {
        SCOPED_TRACE(base ? "base instances" : "attributes pointed per run");
        window.GetRenderer().SetBaseInstance(base);
        Frame f = RunAndRead();
        for (const Thing& t : things) {
            Rgb c = f.At(Vec2(cam.WorldToScreenPoint(t.at, screen)));
            EXPECT_EQ(c.r > 128, t.color.r > 0.5f) << t.at.x << "," << t.at.y;
            EXPECT_EQ(c.g > 128, t.color.g > 0.5f) << t.at.x << "," << t.at.y;
            EXPECT_EQ(c.b > 128, t.color.b > 0.5f) << t.at.x << "," << t.at.y;
        }
    }
}

namespace {

struct SkyLightCase {
    const char* name;
    Color ambient;  // the sky material's "_AmbientColor"
    float wetness;  // its "_Wetness"
    int minRed, maxRed;
};

}  // namespace

// The sky material carries the weather's light: its ambient lights a floor that no lamp reaches
// (bright by day, dark at night) and its wetness darkens the ground.
TEST_F(RenderTest, TheSkyMaterialsAmbientAndWetnessLightTheGround) {
    const SkyLightCase cases[] = {
        {"day", {0.9f, 0.9f, 0.9f, 1}, 0, 200, 255},
        {"night", {0.06f, 0.06f, 0.1f, 1}, 0, 0, 25},
        {"rain", {0.9f, 0.9f, 0.9f, 1}, 1, 80, 180},
    };
    Camera& cam = MainCamera({0, 0, 0, 1});
    auto& lighting = world.Service<SceneLighting>();
    lighting.ambientColor = Color::White();  // what a sky without its own ambient would give
    SceneObject& floor = world.CreateObject("Floor");
    floor.AddComponent<MeshRenderer>().shape = PrimitiveShape::Plane;
    floor.transform.localPosition = {0, -2, 4};
    if (!Open()) GTEST_SKIP() << skipReason;
    Vec2 screen = window.ScreenSize();
    for (const SkyLightCase& c : cases) {
        SCOPED_TRACE(c.name);
        lighting.sky.SetColor("_AmbientColor", c.ambient);
        lighting.sky.SetColor("_AmbientGroundColor", c.ambient);
        lighting.sky.SetFloat("_Wetness", c.wetness);
        lighting.sky.SetFloat("_FogDensity", 0);
        Rgb px = RunAndRead().At(Vec2(cam.WorldToScreenPoint({0, -2, 3}, screen)));
        EXPECT_GE(px.r, c.minRed);
        EXPECT_LE(px.r, c.maxRed);
    }
}

// Rain falls as light streaks round the eye: none without it, many against the dark with it,
// and half a second later they have fallen on (the picture is not a still one).
TEST_F(RenderTest, RainStreaksShowAndFallWithTime) {
    MainCamera({0, 0, 0, 1});
    auto& lighting = world.Service<SceneLighting>();
    lighting.sky.SetFloat("_FogDensity", 0);
    if (!Open()) GTEST_SKIP() << skipReason;
    Vec2 size = window.ScreenSize();
    const ScreenRect screen{0, 0, size.x, size.y};
    auto at = [&](double seconds) {
        world.GetTime().unscaledTime = seconds;
        return RunAndRead();
    };
    EXPECT_EQ(at(10).Bright(screen, 40), 0);
    lighting.sky.SetFloat("_Rain", 1);
    Frame before = at(10), after = at(10.5);
    EXPECT_GT(before.Bright(screen, 40), 500);
    int moved = 0;
    for (int y = 0; y < static_cast<int>(size.y); ++y)
        for (int x = 0; x < static_cast<int>(size.x); ++x)
            if ((before.At(x, y).r > 40) != (after.At(x, y).r > 40)) ++moved;
    EXPECT_GT(moved, before.Bright(screen, 40) / 2);
}

namespace {

struct CoverCase {
    const char* name;
    Color color;
    bool rounded;
    Vec2 size;  // of the panel, in canvas units; 0 stretches it over the screen
    bool worldDrawn;
};

}  // namespace

// A plain opaque panel over the whole screen hides the 3D world, so the world is not drawn at
// all; a see-through, rounded or smaller panel lets it show and it is drawn.
TEST_F(RenderTest, AScreenFillingOpaquePanelSparesDrawingTheWorldBelowIt) {
    const CoverCase cases[] = {
        {"opaque over the screen", {0.1f, 0.2f, 0.9f, 1}, false, {0, 0}, false},
        {"see-through", {0.1f, 0.2f, 0.9f, 0.6f}, false, {0, 0}, true},
        {"rounded corners", {0.1f, 0.2f, 0.9f, 1}, true, {0, 0}, true},
        {"smaller than the screen", {0.1f, 0.2f, 0.9f, 1}, false, {-200, 0}, true},
    };
    MainCamera({0.8f, 0.1f, 0.1f, 1});
    SceneObject& box = world.CreateObject("Box");
    box.AddComponent<MeshRenderer>();
    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    SceneObject& panel = world.CreateObject("Panel", &canvasObject);
    auto& rect = panel.AddComponent<UiRect>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    auto& image = panel.AddComponent<Image>();
    SceneObject& label = world.CreateObject("Label", &panel);
    label.AddComponent<UiRect>().sizeDelta = {400, 100};
    label.AddComponent<TextLabel>().text = "Garage";
    if (!Open()) GTEST_SKIP() << skipReason;
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        image.color = c.color;
        image.rounded = c.rounded;
        rect.sizeDelta = c.size;
        Frame f = RunAndRead();
        const app::RenderStats& s = window.GetRenderer().Stats();
        EXPECT_EQ(s.cameras, c.worldDrawn ? 1 : 0);
        EXPECT_EQ(s.meshes, c.worldDrawn ? 1 : 0);
        EXPECT_GE(s.widgets, 2) << "the panel and its label are drawn either way";
        if (!c.worldDrawn) {
            EXPECT_NEAR(f.At(20, 20).b, 230, 3) << "the panel itself";
        }
    }
}

namespace {

struct FarCase {
    const char* name;
    float fogDensity;
    float distance;  // from the eye, metres
    bool drawn;
};

}  // namespace

// What the haze would all but hide, and what would be a speck, is left out; the rest is drawn.
TEST_F(RenderTest, ThingsLostInTheHazeOrTooSmallToSeeAreNotDrawn) {
    const FarCase cases[] = {
        {"clear air, far", 0, 300, true},
        {"thick haze, far", 0.05f, 300, false},
        {"thick haze, near", 0.05f, 90, true},
        {"clear air, a speck", 0, 3000, false},
    };
    MainCamera({0, 0, 0, 1});
    SceneObject& box = world.CreateObject("Box");
    box.AddComponent<MeshRenderer>();
    box.transform.localScale = {4, 4, 4};
    auto& lighting = world.Service<SceneLighting>();
    if (!Open()) GTEST_SKIP() << skipReason;
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        lighting.sky.SetFloat("_FogDensity", c.fogDensity);
        box.transform.localPosition = {0, 0, c.distance - 6};
        RunAndRead();
        EXPECT_EQ(window.GetRenderer().Stats().meshes, c.drawn ? 1 : 0);
    }
}
