#pragma once
// Text labels out in the world: a TextLabel with no Canvas above it is drawn in 3D, in its
// object's x–y plane, by every camera that sees the object's layer (a car's number plates).
//
// Size and placement: one em is fontSize / 100 in the object's units (metres unless scaled), so
// fontSize 12 is 0.12 m. There is no rectangle: the alignment picks which point of the text
// block sits on the object's origin (MiddleCenter: its middle; UpperLeft: its top-left corner),
// lines split at '\n' and never wrap. The text faces the object's +z and reads left to right
// for a viewer in front of it looking back along -z, so it runs toward the object's -x (our
// world is left-handed). Seen from behind it is not drawn: mirrored text is never wanted.
//
// Each camera lays the glyphs out again with the UI font rasterised near the text's size on its
// screen, so the text stays sharp near and far; text under 4 pixels an em, behind the eye or
// out of view is skipped.
#include <string>
#include <string_view>
#include <vector>

#include "app/render/Font.h"
#include "app/render/Gl.h"
#include "engine/core/Math.h"

namespace engine {
class TextLabel;
}

namespace app {

struct RenderStats;

struct WorldTextVertex {
    engine::Vec3 position;
    engine::Vec2 uv;
    engine::Vec4 color;
};

// A run of vertices sampling one atlas.
struct WorldTextBatch {
    GLuint texture;
    size_t first, count;
};

// What a camera's view tells the labels.
struct TextView {
    engine::Mat4 viewProj;
    engine::Vec3 eye;
    engine::Vec3 forward;
    bool orthographic = false;
    float nearPlane = 0.3f;
    // Pixels on screen per metre at one metre away (orthographic: at any distance).
    float pixelsPerMetre = 1;
    int cullingMask = -1;
};

class WorldText {
public:
    static constexpr float kMetresPerFontUnit = 0.01f;
    // Text with a smaller em on screen (pixels) is not drawn.
    static constexpr float kMinPixels = 4;

    WorldText() = default;
    ~WorldText();
    WorldText(const WorldText&) = delete;
    WorldText& operator=(const WorldText&) = delete;

    // Takes over `program` (made from the two shaders above) and makes its buffers. Needs a
    // current GL context.
    void SetUp(GLuint program);

    // The frame's labels, gathered as the scene is walked.
    void Clear() { labels_.clear(); }
    void Add(const engine::TextLabel& label, int layer, const engine::Mat4& placement);
    size_t LabelCount() const { return labels_.size(); }

    // The glyph quads of the labels `view` shows, in world space, grouped by atlas.
    void Build(const TextView& view, Font& regular, Font& bold);
    const std::vector<WorldTextVertex>& Vertices() const { return vertices_; }
    const std::vector<WorldTextBatch>& Batches() const { return batches_; }

    // Builds and draws into the bound viewport: depth tested against what is drawn, writing no
    // depth, blended, pulled a little toward the eye so it never fights the surface it sits on.
    void Draw(const TextView& view, Font& regular, Font& bold, RenderStats& stats);

private:
    struct Label {
        const engine::TextLabel* label;
        int layer;
        engine::Mat4 placement;
    };
    std::vector<Label> labels_;
    std::vector<WorldTextVertex> vertices_;
    std::vector<WorldTextBatch> batches_;
    // Scratch: each atlas's vertices while a view is built.
    std::vector<std::pair<GLuint, std::vector<WorldTextVertex>>> byAtlas_;
    std::vector<std::string_view> lines_;
    std::vector<GlyphQuad> glyphs_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint viewProjAt_ = -1, textureAt_ = -1;
};

}  // namespace app
