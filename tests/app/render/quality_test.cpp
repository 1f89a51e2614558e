// The graphics quality the player picks takes effect on the next frame: every level draws the
// lit scene, and only the lowest leaves out the sun's shadow (medium redraws it every other
// frame, and shows it on every one).
#include <gtest/gtest.h>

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

class QualityTest : public apptest::WindowTest {};

TEST_F(QualityTest, EachLevelDrawsTheSunlitFloorAndOnlyLowLeavesOutTheShadow) {
    // A floor in the sun under a slab hovering over its left half.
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
    auto& settings = world.Service<PlayerSettings>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSettingsValues v = settings.Values();
        v.quality = c.quality;
        settings.Set(v);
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

}  // namespace
