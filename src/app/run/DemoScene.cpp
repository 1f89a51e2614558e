/*
 * Fills a world with a test scene straight from code, without reading a scene file. One function
 * makes the objects in order: sky, cameras, sun, ground, a field of shapes, lamps, smoke and last
 * a canvas with its widgets. The two counts in the size argument set how many shapes and buttons
 * there are, and nothing is random, so equal counts give an equal scene. A parent is made before
 * its children, because a child is handed its parent when it is created.
 */
#include "app/run/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

namespace app {

using namespace engine;

namespace {
// Anchors and pivot are the same point, so pos is the offset from that point of the parent to the
// same point of the rectangle, and size is its full size. The title's anchor {0.5, 1} with pos {0,
// -20} puts the middle of its top edge 20 units below the middle of the canvas's top edge.
UiRect& Rect(SceneObject& o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& r = o.AddComponent<UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}
}  // namespace

void BuildDemoScene(World& world, DemoSceneSize size) {
    auto& lighting = world.Service<SceneLighting>();
    lighting.sky.name = "Day";
    lighting.sky.SetColor("_SkyTint", {0.35f, 0.55f, 0.9f, 1});
    lighting.sky.SetColor("_GroundColor", {0.75f, 0.82f, 0.9f, 1});

    SceneObject& cam = world.CreateObject("Main Camera");
    cam.SetTag(Camera::kMainTag);
    cam.AddComponent<Camera>();
    cam.transform.localPosition = {0, 12, -30};
    cam.transform.SetEulerAngles({20, 0, 0});

    SceneObject& mapCam = world.CreateObject("MinimapCam");
    mapCam.SetTag("MinimapCam");
    auto& map = mapCam.AddComponent<Camera>();
    map.orthographic = true;
    map.orthographicSize = 68;
    map.depth = 1;
    // Both sums, 0.78 + 0.2 and 0.70 + 0.28, end at 0.98, which leaves a margin of 2% of the
    // window.
    map.viewportRect = {0.78f, 0.70f, 0.2f, 0.28f};
    mapCam.transform.localPosition = {0, 100, 0};
    mapCam.transform.SetEulerAngles({90, 0, 0});

    SceneObject& sun = world.CreateObject("Sun");
    auto& sunLight = sun.AddComponent<Light>();
    sunLight.type = LightType::Directional;
    sunLight.intensity = 0.9f;
    sun.transform.SetEulerAngles({50, -30, 0});

    SceneObject& ground = world.CreateObject("Ground");
    auto& g = ground.AddComponent<MeshRenderer>();
    g.shape = PrimitiveShape::Plane;
    g.material.SetMainColor({0.3f, 0.32f, 0.3f, 1});
    ground.transform.localScale = {12, 1, 12};

    const PrimitiveShape shapes[] = {PrimitiveShape::Cube, PrimitiveShape::Sphere,
                                     PrimitiveShape::Cylinder, PrimitiveShape::Capsule};
    // The smallest square that holds the shapes: 200 meshes give 15 to a row, x from -17.5 to 17.5
    // and the last row at z = 32.5. With 0 meshes side is 0, but the loop that divides by it does
    // not run.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(size.meshes))));
    for (int i = 0; i < size.meshes; ++i) {
        SceneObject& o = world.CreateObject("Shape " + std::to_string(i));
        auto& r = o.AddComponent<MeshRenderer>();
        r.shape = shapes[i % 4];
        float hue = static_cast<float>(i % 12) / 12.0f;
        // 6.28 is about a full turn, and the shifts of 2.1 and 4.2 are about a third and two
        // thirds of it, so twelve steps go once round the colours. Half plus half a sine stays
        // within 0 to 1.
        r.material.SetMainColor({0.5f + 0.5f * std::sin(6.28f * hue),
                                 0.5f + 0.5f * std::sin(6.28f * hue + 2.1f),
                                 0.5f + 0.5f * std::sin(6.28f * hue + 4.2f), 1});
        if (i % 17 == 0) {
            r.material.SetColor("_EmissionColor", {0.8f, 0.1f, 0.0f, 1});
            r.material.EnableKeyword("_EMISSION");
        }
        o.transform.localPosition = {static_cast<float>(i % side - side / 2) * 2.5f, 0.5f,
                                     static_cast<float>(i / side) * 2.5f};
    }
    for (int i = 0; i < 4; ++i) {
        SceneObject& lamp = world.CreateObject("Lamp " + std::to_string(i));
        auto& l = lamp.AddComponent<Light>();
        l.color = {1, 0.8f, 0.5f, 1};
        l.range = 15;
        l.intensity = 1.5f;
        lamp.transform.localPosition = {static_cast<float>(i * 10 - 15), 3, 5};
    }
    SceneObject& smoke = world.CreateObject("Smoke");
    auto& e = smoke.AddComponent<ParticleEmitter>();
    // 40 particles a second that live 2 seconds keep about 80 alive once the emitter has run for 2
    // seconds.
    e.emissionRate = 40;
    e.startLifetime = 2;
    e.startSpeed = 3;
    e.startSize = 0.8f;
    e.startColor = {0.8f, 0.8f, 0.8f, 0.5f};
    smoke.transform.localPosition = {0, 1, -5};
    smoke.transform.SetEulerAngles({-90, 0, 0});

    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    SceneObject& title = world.CreateObject("Title", &canvasObject);
    Rect(title, {0.5f, 1}, {0, -20}, {800, 70});
    auto& t = title.AddComponent<TextLabel>();
    t.text = "Driving School";
    t.fontSize = 56;
    t.bold = true;

    SceneObject& panel = world.CreateObject("Panel", &canvasObject);
    Rect(panel, {0.5f, 0}, {0, 70}, {1240, 540});
    auto& pi = panel.AddComponent<Image>();
    pi.color = {0, 0, 0, 0.35f};
    pi.rounded = true;
    // Widgets come in threes, a grid of track buttons: the button's image, its label and a
    // small badge.
    int buttons = std::max(0, (size.widgets - 4) / 3);
    const int perColumn = 12;
    // The default 40 widgets give (40 - 4) / 3 = 12 buttons, which is one full column; the 4 are
    // the objects outside the grid.
    for (int i = 0; i < buttons; ++i) {
        SceneObject& b = world.CreateObject("Button " + std::to_string(i), &panel);
        // Six columns of twelve fit the 1240 by 540 panel: the last column ends at 10 + 5 * 205 +
        // 195 = 1230 and the last row at 10 + 11 * 44 + 38 = 532. From the 73rd button on, the
        // columns start again at the first.
        float x = 10.0f + static_cast<float>((i / perColumn) % 6) * 205.0f;
        float y = -10.0f - static_cast<float>(i % perColumn) * 44.0f;
        Rect(b, {0, 1}, {x, y}, {195, 38});
        auto& img = b.AddComponent<Image>();
        img.color = {0.15f, 0.45f, 0.95f, 1};
        img.rounded = true;
        img.cornerRadius = 10;
        auto& button = b.AddComponent<Button>();
        // One button in five is disabled, starting with "Track 5", so both looks are on show.
        button.interactable = i % 5 != 4;
        SceneObject& label = world.CreateObject("Label", &b);
        label.AddComponent<UiRect>().Stretch();
        auto& lt = label.AddComponent<TextLabel>();
        lt.text = "Track " + std::to_string(i + 1);
        lt.fontSize = 22;
        SceneObject& badge = world.CreateObject("Badge", &b);
        Rect(badge, {1, 0.5f}, {-8, 0}, {24, 24});
        auto& bi = badge.AddComponent<Image>();
        bi.color = {1, 0.8f, 0.1f, 1};
        bi.rounded = true;
        bi.cornerRadius = 12;
    }
    SceneObject& volume = world.CreateObject("Volume", &canvasObject);
    Rect(volume, {1, 0}, {-20, 30}, {300, 30});
    auto& s = volume.AddComponent<Slider>();
    s.value = 0.6f;
}

}  // namespace app
