// Models and pictures on screen: a mesh renderer naming a model draws the model's primitives
// with the renderer's colour and emission where the model ties them to it (or its far version
// when it is small on screen), a missing model draws the shape instead, and a UI image and a
// sprite show their picture, tinted. Runs on a private Xvfb display.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/WindowTest.h"
#include "app/platform/WindowedApp.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

struct Px {
    int r, g, b;
};

class AssetRenderTest : public apptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        world.Service<SceneManager>().Loader().SetDataFolder(std::filesystem::path(DS_SOURCE_DIR) /
                                                             "tests/app/render/fixtures");
        SceneObject& o = world.CreateObject("Main Camera");
        o.SetTag(Camera::kMainTag);
        cam = &o.AddComponent<Camera>();
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
        o.transform.localPosition = {0, 0.5f, -6};
    }
    bool Open() { return WindowTest::Open(Captured()); }
    Px At(Vec3 worldPoint) {
        Vec2 s = window.ScreenSize();
        Vec3 p = cam->WorldToScreenPoint(worldPoint, s);
        return AtPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Px AtPixel(int x, int y) {
        const std::vector<uint8_t>& px = window.LastFrame();
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(window.ScreenSize().x) +
                    static_cast<size_t>(x)) *
                   4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    Camera* cam = nullptr;
};

MeshRenderer& Block(World& world, const char* name, Vec3 at, const char* mesh) {
    SceneObject& o = world.CreateObject(name);
    o.transform.localPosition = at;
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material.SetMainColor({0.1f, 0.9f, 0.1f, 1});
    r.material.SetColor("_EmissionColor", {0, 0, 0.75f, 1});
    r.material.EnableKeyword("_EMISSION");
    return r;
}

TEST_F(AssetRenderTest, ModelsTakeTheirRenderersPaintAndEmissionAndMissingOnesDrawTheirShape) {
    Block(world, "Model", {-2, 0, 0}, "block");
    Block(world, "Missing", {2, 0.5f, 0}, "no_such_model");
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();

    // No light in the scene: the ambient light shows the paint, and the emitter glows with its
    // own red and the renderer's blue over its dark red times the picture.
    Px paint = At({-2, 0.5f, -0.5f});
    EXPECT_GT(paint.g, 3 * std::max(paint.r, 1)) << "the model's paint is the renderer's green";
    Px lamp = At({-2 + 0.8f, 0.1f, -0.1f});
    EXPECT_GT(lamp.b, 150) << "the renderer's emission lights the emitter";
    EXPECT_GT(lamp.r, 50) << "on top of the emitter's own";
    // The unit cube stands in for the missing model, emission and all.
    Px stand = At({2, 0.5f, -0.5f});
    EXPECT_GT(stand.b, 150);
    EXPECT_EQ(std::count_if(world.GetLog().Lines().begin(), world.GetLog().Lines().end(),
                            [](const std::string& l) {
                                return l.find("no_such_model") != std::string::npos;
                            }),
              1);
    window.RunFrame();
    EXPECT_EQ(std::count_if(world.GetLog().Lines().begin(), world.GetLog().Lines().end(),
                            [](const std::string& l) {
                                return l.find("no_such_model") != std::string::npos;
                            }),
              1)
        << "logged once, not every frame";
}

TEST_F(AssetRenderTest, AModelSmallOnScreenIsDrawnFromItsFarVersion) {
    // The fixture's far version is all red; the model itself takes the renderer's green.
    Block(world, "Near", {-1.5f, 0, 0}, "block");
    Block(world, "Far", {0, 0, 40}, "block");
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();
    Px near = At({-1.5f, 0.5f, -0.5f});
    EXPECT_GT(near.g, 3 * std::max(near.r, 1)) << "near: the model itself";
    Px far = At({0, 0.5f, 39.5f});
    EXPECT_GT(far.r, 2 * std::max(far.g, 1)) << "a few pixels across: the far version";
}

TEST_F(AssetRenderTest, AModelIsOpenFromInsideWhetherPlacedMirroredOrNot) {
    // Each half of the screen looks out from inside a model, one placed as it is and one
    // mirrored, at a red cube beyond. Only back faces face an eye inside a model, so the cube
    // shows; had the mirrored placement's turned winding been missed, its inner faces would hide
    // it.
    for (float side : {-1.0f, 1.0f}) {
        Block(world, side < 0 ? "Mirrored" : "Plain", {10 * side, 0, 0}, "block")
            .Object()
            .transform.localScale = {side, 1, 1};
        SceneObject& beyond = world.CreateObject("Beyond");
        beyond.transform.localPosition = {10 * side, 0.5f, 5};
        beyond.AddComponent<MeshRenderer>().material.SetMainColor({0.9f, 0.1f, 0.1f, 1});
    }
    cam->Object().transform.localPosition = {-10, 0.5f, 0};
    cam->viewportRect = {0, 0, 0.5f, 1};
    SceneObject& o = world.CreateObject("Second Camera");
    auto& second = o.AddComponent<Camera>();
    second.clearFlags = CameraClear::DepthOnly;
    second.viewportRect = {0.5f, 0, 0.5f, 1};
    second.depth = 1;
    o.transform.localPosition = {10, 0.5f, 0};
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();
    const int w = static_cast<int>(window.ScreenSize().x),
              h = static_cast<int>(window.ScreenSize().y);
    for (int x : {w / 4, 3 * w / 4}) {
        Px seen = AtPixel(x, h / 2);
        EXPECT_GT(seen.r, 3 * std::max(seen.g, 1)) << "the cube beyond, at x " << x;
    }
}

TEST_F(AssetRenderTest, AModelsBackShowsOnlyWhereItsMaterialIsDoubleSided) {
    // Both squares face away from the camera; only the double-sided one is drawn from behind.
    Block(world, "OneSided", {-1.5f, 0, 0}, "sheet");
    Block(world, "DoubleSided", {1.5f, 0, 0}, "sheet_both");
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();
    Px one = At({-1.5f, 0.5f, 0}), both = At({1.5f, 0.5f, 0});
    EXPECT_LT(one.g, 20) << "a one-sided square seen from behind leaves the background";
    EXPECT_GT(both.g, 3 * std::max(both.r, 1)) << "a double-sided one shows its green";
}

TEST_F(AssetRenderTest, ImagesAndSpritesShowTheirPictureTintedAndFlatColourWithout) {
    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    auto image = [&](const char* name, float x, const char* sprite) {
        SceneObject& o = world.CreateObject(name, &canvasObject);
        auto& r = o.AddComponent<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = {0, 1};
        r.anchoredPosition = {x, -40};
        r.sizeDelta = {200, 200};
        auto& img = o.AddComponent<Image>();
        img.sprite = sprite;
        img.color = {1, 1, 0.5f, 1};
        return &o;
    };
    image("Picture", 40, "dots");
    image("Plain", 400, "no_such_picture");
    SceneObject& sprite = world.CreateObject("Sprite");
    sprite.transform.localPosition = {0, 0.5f, 0};
    auto& sr = sprite.AddComponent<SpriteRenderer>();
    sr.sprite = "dots";
    sr.size = {2, 2};
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();

    // The 2 by 2 picture: red top left, green top right, blue bottom left; the tint halves blue.
    Px tl = AtPixel(90, 90), tr = AtPixel(190, 90), bl = AtPixel(90, 190);
    EXPECT_GT(tl.r, 200);
    EXPECT_LT(tl.g, 80);
    EXPECT_GT(tr.g, 200);
    EXPECT_LT(tr.r, 80);
    EXPECT_LT(bl.r, 80);
    EXPECT_NEAR(bl.b, 128, 30) << "blue under a tint of half blue";
    Px plain = AtPixel(500, 140);
    EXPECT_GT(plain.r, 240);
    EXPECT_GT(plain.g, 240);
    EXPECT_NEAR(plain.b, 128, 10) << "no picture: the flat tint";
    // The sprite in the world: red at its top left as the camera sees it.
    Px s = At({-0.5f, 1.0f, 0});
    EXPECT_GT(s.r, 200);
    EXPECT_LT(s.g, 80);
    Px s2 = At({0.5f, 1.0f, 0});
    EXPECT_GT(s2.g, 200);
}

// The picture stays on a lit thing whatever light the frame has: the sun with its shadow map
// (sampled from another texture unit) or, in the dark, a lamp picked for it.
TEST_F(AssetRenderTest, APictureShowsUnderTheSunWithShadowsAndUnderALampAtNight) {
    struct Case {
        const char* name;
        bool sun;  // else a lamp in front of it and no ambient
    };
    SceneObject& board = world.CreateObject("Board");
    board.transform.localPosition = {0, 0.5f, 0};
    board.transform.localScale = {2, 2, 1};
    auto& r = board.AddComponent<MeshRenderer>();
    r.shape = PrimitiveShape::Quad;
    r.material.SetTexture("_MainTex", "dots");
    SceneObject& sunObject = world.CreateObject("Sun");
    auto& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;  // along +z, onto the board's face
    SceneObject& lampObject = world.CreateObject("Lamp");
    lampObject.transform.localPosition = {0, 0.5f, -2};
    auto& lamp = lampObject.AddComponent<Light>();
    lamp.type = LightType::Point;
    lamp.range = 8;
    lamp.intensity = 2;
    auto& lighting = world.Service<SceneLighting>();
    if (!Open()) GTEST_SKIP() << skipReason;
    for (Case c : {Case{"sun", true}, Case{"lamp", false}}) {
        SCOPED_TRACE(c.name);
        sun.SetEnabled(c.sun);
        lamp.SetEnabled(!c.sun);
        lighting.ambientColor = c.sun ? Color{0.2f, 0.2f, 0.2f, 1} : Color::Black();
        window.RunFrame();
        window.RunFrame();  // the second frame reads the shadow map the first one drew
        // Red top left, green top right, blue bottom left, as the camera sees the board.
        Px tl = At({-0.5f, 1, 0}), tr = At({0.5f, 1, 0}), bl = At({-0.5f, 0, 0});
        EXPECT_GT(tl.r, 120);
        EXPECT_LT(tl.g, 60);
        EXPECT_GT(tr.g, 120);
        EXPECT_LT(tr.r, 60);
        EXPECT_GT(bl.b, 120);
        EXPECT_LT(bl.r, 60);
    }
}

}  // namespace

// Models and pictures are loaded before the frame's scene is walked: one named only once the
// scene is running (a renderer's model or picture changed) still shows on the very next frame.
TEST_F(AssetRenderTest, AModelOrPictureNamedWhileRunningShowsOnTheNextFrame) {
    MeshRenderer& block = Block(world, "Block", {-2, 0, 0}, "");
    SceneObject& board = world.CreateObject("Board");
    board.transform.localPosition = {1.5f, 0.5f, 0};
    board.transform.localScale = {2, 2, 1};
    auto& r = board.AddComponent<MeshRenderer>();
    r.shape = PrimitiveShape::Quad;
    world.Service<SceneLighting>().ambientColor = Color::White();
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();
    EXPECT_GT(At({-2, 0.5f, -0.5f}).b, 150) << "first the cube, all of it glowing blue";
    EXPECT_GT(At({1, 1, 0}).g, 200) << "and the board without a picture";
    block.mesh = "block";
    r.material.SetTexture("_MainTex", "dots");
    window.RunFrame();
    Px paint = At({-2, 0.5f, -0.5f});
    EXPECT_GT(paint.g, 3 * std::max(paint.b, 1)) << "the model, its paint not glowing";
    Px tl = At({1, 1, 0});
    EXPECT_GT(tl.r, 120) << "the picture's red top left";
    EXPECT_LT(tl.g, 60);
}
