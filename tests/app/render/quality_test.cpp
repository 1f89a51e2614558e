// The graphics quality the player picks takes effect on the next frame: every level draws the
// lit scene, and only the lowest leaves out the sun's shadow (medium redraws it every other
// frame, and shows it on every one).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/WindowTest.h"
#include "app/render/Renderer.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class QualityTest : public apptest::WindowTest {
protected:
    // A floor in the sun under a slab hovering over its left half.
    Camera& SunlitFloor() {
        SceneObject& camObject = world.CreateObject("Main Camera");
        camObject.SetTag(Camera::kMainTag);
        auto& cam = camObject.AddComponent<Camera>();
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        camObject.transform.localPosition = {0, 0, -6};
        world.Service<SceneLighting>().ambientColor = {0.2f, 0.2f, 0.2f, 1};
        SceneObject& floor = world.CreateObject("Floor");
        floor.AddComponent<MeshRenderer>().shape = PrimitiveShape::Plane;
        floor.transform.localPosition = {0, -2, 4};
        SceneObject& slab = world.CreateObject("Slab");
        slab.AddComponent<MeshRenderer>();
        slab.transform.localPosition = {-2.5f, 0, 4};
        slab.transform.localScale = {2.5f, 0.02f, 2.5f};  // edge-on: it hides none of the floor
        SceneObject& sun = world.CreateObject("Sun");
        sun.AddComponent<Light>().type = LightType::Directional;
        sun.transform.SetLocalEulerAngles({90, 0, 0});
        return cam;
    }
    void SetQuality(GraphicsQuality quality) {
        auto& settings = world.Service<PlayerSettings>();
        PlayerSettingsValues v = settings.Values();
        v.quality = quality;
        settings.Set(v);
    }
};

TEST_F(QualityTest, EachLevelDrawsTheSunlitFloorAndOnlyLowLeavesOutTheShadow) {
    Camera& cam = SunlitFloor();
    if (!Open(Captured())) GTEST_SKIP() << skipReason;
    const Vec2 screen = window.ScreenSize();
    const Vec2 lit = cam.WorldToScreenPoint({2.5f, -2, 4}, screen);
    const Vec2 shaded = cam.WorldToScreenPoint({-2.5f, -2, 4}, screen);
    auto red = [&](Vec2 p) {
        const std::vector<uint8_t>& px = window.LastFrame();
        size_t i =
            (static_cast<size_t>(p.y) * static_cast<size_t>(screen.x) + static_cast<size_t>(p.x)) *
            4;
        return static_cast<int>(px[i]);
    };
    struct Case {
        const char* name;
        GraphicsQuality quality;
        bool shadow;
    };
    // Down and back up: each change shows on the frame after it.
    const Case cases[] = {
        {"high", GraphicsQuality::High, true},       {"low", GraphicsQuality::Low, false},
        {"medium", GraphicsQuality::Medium, true},   {"low again", GraphicsQuality::Low, false},
        {"high again", GraphicsQuality::High, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetQuality(c.quality);
        // From the frame after the change on, including those that keep the last shadow map.
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            window.RunFrame();
            EXPECT_GT(red(lit), 150) << "the sunlit floor";
            if (c.shadow)
                EXPECT_LT(red(shaded), 70) << "in the slab's shadow";
            else
                EXPECT_GT(red(shaded), 150) << "no shadow map: sunlit";
        }
    }
}

// Low and medium draw the view at half the window's size: low repeats each of its pixels over
// two by two of the window's, medium filters it up, so its edges blend.
TEST_F(QualityTest, LowRepeatsItsSmallerViewsPixelsAndMediumFiltersThem) {
    SunlitFloor();
    if (!Open(Captured())) GTEST_SKIP() << skipReason;
    const Vec2 screen = window.ScreenSize();
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    ASSERT_EQ(w % 2, 0);
    ASSERT_EQ(h % 2, 0);
    // Two by two blocks of the window, from even corners, whose pixels are not all alike.
    auto mixedBlocks = [&] {
        const std::vector<uint8_t>& px = window.LastFrame();
        auto at = [&](int x, int y) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            return std::array<uint8_t, 3>{px[i], px[i + 1], px[i + 2]};
        };
        int mixed = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2)
                if (at(x + 1, y) != at(x, y) || at(x, y + 1) != at(x, y) ||
                    at(x + 1, y + 1) != at(x, y))
                    ++mixed;
        return mixed;
    };
    SetQuality(GraphicsQuality::Medium);
    window.RunFrame();
    window.RunFrame();
    EXPECT_GT(mixedBlocks(), 100) << "filtered: the floor's and the slab's edges blend";
    SetQuality(GraphicsQuality::Low);
    window.RunFrame();
    window.RunFrame();
    EXPECT_EQ(mixedBlocks(), 0) << "each pixel of the view over two by two of the window's";
}

}  // namespace
