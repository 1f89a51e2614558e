// Text labels in the world: a label with no canvas above it is drawn in its object's plane, an
// em of fontSize / 100 metres, reading left to right from in front of the object, anchored on
// its origin by its alignment, hidden by what stands in front of it and skipped when it is tiny
// on screen, behind the eye, out of view or seen from behind. Runs on a private Xvfb display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/WindowTest.h"
#include "app/render/Font.h"
#include "app/render/Renderer.h"
#include "app/render/WorldText.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The ink of the text in a part of the screen: dark pixels on the light board.
struct Ink {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

class WorldTextTest : public apptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        SceneObject& o = world.CreateObject("Main Camera");
        o.SetTag(Camera::kMainTag);
        cam = &o.AddComponent<Camera>();
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = {0.75f, 0.75f, 0.75f, 1};
    }
    bool Open() { return WindowTest::Open(Captured()); }

    // The camera `distance` in front of `target`'s face (its +z), looking back at it.
    void LookAt(const SceneObject& target, float distance) {
        Vec3 face = target.transform.Forward();
        cam->GetTransform().localPosition = target.transform.Position() + face * distance;
        cam->GetTransform().localRotation = LookRotation(-face);
    }

    // A lit white board, so dark text on it shows whatever the frame's light.
    SceneObject& Board(Vec3 at, Quat rotation, Vec3 size) {
        SceneObject& o = world.CreateObject("Board");
        o.transform.localPosition = at;
        o.transform.localRotation = rotation;
        o.transform.localScale = size;
        auto& r = o.AddComponent<MeshRenderer>();
        r.shape = PrimitiveShape::Quad;
        r.material.SetMainColor({1, 1, 1, 1});
        r.material.SetColor("_EmissionColor", {0.9f, 0.9f, 0.9f, 1});
        r.material.EnableKeyword("_EMISSION");
        return o;
    }

    TextLabel& Label(const char* text, float fontSize, Vec3 at, Quat rotation = Identity(),
                     SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(text, parent);
        o.transform.localPosition = at;
        o.transform.localRotation = rotation;
        auto& t = o.AddComponent<TextLabel>();
        t.text = text;
        t.fontSize = fontSize;
        t.color = {0.05f, 0.05f, 0.1f, 1};
        return t;
    }

    Vec2 Screen(Vec3 point) {
        Vec3 p = cam->WorldToScreenPoint(point, window.ScreenSize());
        return {p.x, p.y};
    }
    // Pixels on screen of one metre `distance` metres from the camera.
    float PixelsPerMetre(float distance) {
        Vec2 s = window.ScreenSize();
        return cam->ProjectionMatrix(s.x / s.y)[1][1] * s.y * 0.5f / distance;
    }

    bool Dark(int x, int y) {
        const std::vector<uint8_t>& px = window.LastFrame();
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(window.ScreenSize().x) +
                    static_cast<size_t>(x)) *
                   4;
        return std::max({px[i], px[i + 1], px[i + 2]}) < 90;
    }
    // The ink within `half` pixels of `centre`.
    Ink InkAround(Vec2 centre, int half) {
        Ink ink;
        Vec2 s = window.ScreenSize();
        int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
        for (int y = std::max(0, cy - half); y < std::min(static_cast<int>(s.y), cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(static_cast<int>(s.x), cx + half);
                 ++x) {
                if (!Dark(x, y)) continue;
                ++ink.count;
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
        return ink;
    }
    // How many rows of the ink's box have ink in the columns [x0, x1].
    int InkRows(const Ink& ink, int x0, int x1) {
        int rows = 0;
        for (int y = ink.y0; y <= ink.y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (Dark(x, y)) {
                    ++rows;
                    break;
                }
        return rows;
    }

    Camera* cam = nullptr;
};

// "L" reads the right way round only: its stem, full height, is on the reader's left; the foot
// alone reaches the right. A mirrored L has its stem on the right.
TEST_F(WorldTextTest, ALabelReadsLeftToRightFromInFrontOfItsObjectWhereverItFaces) {
    struct Case {
        const char* name;
        Quat rotation;
    };
    const Case cases[] = {
        {"facing +z, as a front plate", Identity()},
        {"turned round, as a rear plate", Euler(0, 180, 0)},
        {"facing +x, leaning back", Euler(-20, 90, 0)},
    };
    const float fontSize = 50, distance = 4;
    TextLabel& label = Label("L", fontSize, {0, 1, 0});
    SceneObject& board = Board({0, 1, 0}, Identity(), {3, 2, 1});  // in the label's own plane
    if (!Open()) GTEST_SKIP() << skipReason;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.GetTransform().localRotation = c.rotation;
        board.transform.localRotation = c.rotation;
        LookAt(label.Object(), distance);
        window.RunFrame();
        float em = fontSize / 100 * PixelsPerMetre(distance);
        Vec2 origin = Screen(label.GetTransform().Position());
        Ink ink = InkAround(origin, static_cast<int>(em));
        ASSERT_GT(ink.count, 50) << "the glyph is drawn over the board it lies on";
        int width = ink.x1 - ink.x0 + 1, height = ink.y1 - ink.y0 + 1;
        // DejaVu's capitals stand 0.73 em tall.
        EXPECT_NEAR(static_cast<float>(height), 0.73f * em, 0.06f * em) << "an em of 0.5 m";
        int quarter = std::max(1, width / 4);
        EXPECT_GT(InkRows(ink, ink.x0, ink.x0 + quarter - 1), height * 9 / 10)
            << "the stem on the left";
        EXPECT_LT(InkRows(ink, ink.x1 - quarter + 1, ink.x1), height / 4)
            << "only the foot on the right";
    }
}

// The alignment names the point of the text block that sits on the object's origin; the text
// "LL" is a line with no ink above its capitals' top or below its baseline.
TEST_F(WorldTextTest, TheAlignmentPicksThePointOfTheTextOnTheObjectsOrigin) {
    struct Case {
        TextAlignment alignment;
        // Where the ink lies from the origin, in ems on screen: -1 left or above, 1 right or
        // below, 0 across it.
        int across, down;
    };
    const Case cases[] = {
        {TextAlignment::MiddleCenter, 0, 0},
        {TextAlignment::UpperLeft, 1, 1},
        {TextAlignment::LowerRight, -1, -1},
        {TextAlignment::MiddleLeft, 1, 0},
    };
    const float fontSize = 40, distance = 4;
    TextLabel& label = Label("LL", fontSize, {0, 1, 0});
    Board({0, 1, -0.01f}, Identity(), {4, 3, 1});
    if (!Open()) GTEST_SKIP() << skipReason;
    LookAt(label.Object(), distance);
    float em = fontSize / 100 * PixelsPerMetre(distance);
    Vec2 origin = Screen(label.GetTransform().Position());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label.alignment = c.alignment;
        window.RunFrame();
        Ink ink = InkAround(origin, static_cast<int>(2 * em));
        ASSERT_GT(ink.count, 50);
        float cx = (static_cast<float>(ink.x0 + ink.x1) * 0.5f - origin.x) / em;
        float cy = (static_cast<float>(ink.y0 + ink.y1) * 0.5f - origin.y) / em;
        // "LL" is about 1.1 em wide and 0.73 em tall: its middle lies 0.4 em or more off the
        // origin on each side the alignment puts it.
        auto side = [](float offset) { return offset > 0.3f ? 1 : offset < -0.3f ? -1 : 0; };
        EXPECT_EQ(side(cx), c.across) << "ink centre " << cx << " em across";
        EXPECT_EQ(side(cy), c.down) << "ink centre " << cy << " em down";
    }
}

// Text under a canvas is the UI's: the world leaves it alone, while the same label out in the
// world beside it is drawn. And what stands in front of a label hides it.
TEST_F(WorldTextTest, LabelsUnderACanvasAreNotDrawnInTheWorldAndSolidsInFrontHideThem) {
    const float fontSize = 50, distance = 4;
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& holder = world.CreateObject("Panel", &canvas);
    TextLabel& underCanvas = Label("L", fontSize, {1.2f, 1.6f, 0}, Identity(), &holder);
    TextLabel& free = Label("L", fontSize, {-1.2f, 1.6f, 0});
    TextLabel& hidden = Label("L", fontSize, {0, 0.3f, 0});
    Board({0, 1, -0.01f}, Identity(), {5, 3.5f, 1});
    SceneObject& wall = world.CreateObject("Wall");
    // On the line from the eye to the label.
    wall.transform.localPosition = {0, 1 - 0.7f * 2.5f / distance, 1.5f};
    wall.transform.localScale = {0.8f, 0.8f, 0.1f};
    auto& wallMesh = wall.AddComponent<MeshRenderer>();
    wallMesh.material.SetMainColor({0.1f, 0.8f, 0.1f, 1});
    wallMesh.material.SetColor("_EmissionColor", {0.1f, 0.8f, 0.1f, 1});
    wallMesh.material.EnableKeyword("_EMISSION");
    cam->GetTransform().localPosition = {0, 1, distance};
    cam->GetTransform().localRotation = Euler(0, 180, 0);
    if (!Open()) GTEST_SKIP() << skipReason;
    window.RunFrame();
    int em = static_cast<int>(fontSize / 100 * PixelsPerMetre(distance));
    EXPECT_GT(InkAround(Screen(free.GetTransform().Position()), em).count, 50);
    EXPECT_EQ(InkAround(Screen(underCanvas.GetTransform().Position()), em).count, 0);
    EXPECT_EQ(InkAround(Screen(hidden.GetTransform().Position()), em / 2).count, 0)
        << "behind the wall";
    wall.SetActive(false);
    window.RunFrame();
    EXPECT_GT(InkAround(Screen(hidden.GetTransform().Position()), em).count, 50)
        << "the wall gone, the label shows";
}

// Which labels a view builds glyphs for.
TEST_F(WorldTextTest, LabelsTinyOnScreenBehindTheEyeOutOfViewOrSeenFromBehindAreSkipped) {
    struct Case {
        const char* name;
        float fontSize;
        Vec3 at;
        Quat rotation;
        int layer;
        bool built;
    };
    // The camera stands 4 m in front of the origin, looking back along -z; an em of fontSize 1
    // is 1.56 pixels there.
    const Case cases[] = {
        {"an em of 4.7 pixels", 3, {0, 0, 0}, Identity(), 0, true},
        {"an em of 3.9 pixels", 2.5f, {0, 0, 0}, Identity(), 0, false},
        {"behind the eye, facing it", 50, {0, 0, 6}, Euler(0, 180, 0), 0, false},
        {"far off to the side", 50, {30, 0, 0}, Identity(), 0, false},
        {"seen from behind", 50, {0, 0, 0}, Euler(0, 180, 0), 0, false},
        {"edge on", 50, {0, 0, 0}, Euler(0, 90, 0), 0, false},
        {"on a layer the camera does not see", 50, {0, 0, 0}, Identity(), 5, false},
        {"on a layer it sees", 50, {0, 0, 0}, Identity(), 3, true},
    };
    cam->GetTransform().localPosition = {0, 0, 4};
    cam->GetTransform().localRotation = Euler(0, 180, 0);
    cam->cullingMask = ~(1 << 5);
    SceneObject& o = world.CreateObject("Label");
    auto& label = o.AddComponent<TextLabel>();
    label.text = "AB";
    if (!Open()) GTEST_SKIP() << skipReason;
    app::Font font;
    ASSERT_TRUE(font.Load(kFontPath));
    Vec2 s = window.ScreenSize();
    Mat4 proj = cam->ProjectionMatrix(s.x / s.y);
    app::TextView view{proj * cam->ViewMatrix(),
                       cam->GetTransform().Position(),
                       cam->GetTransform().Forward(),
                       false,
                       cam->nearClipPlane,
                       proj[1][1] * s.y * 0.5f,
                       cam->cullingMask};
    app::WorldText text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.fontSize = c.fontSize;
        text.Clear();
        text.Add(label, c.layer, glm::translate(Mat4(1), c.at) * glm::mat4_cast(c.rotation));
        text.Build(view, font, font);
        EXPECT_EQ(text.Vertices().size(), c.built ? 12u : 0u) << "two glyphs of six corners";
    }
}

}  // namespace
