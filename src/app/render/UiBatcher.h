#pragma once
// The UI's 2D drawing in window pixels: rounded boxes, pictures and text gathered into one
// vertex list, drawn in one call until the picture they sample changes.
#include <string>
#include <string_view>
#include <vector>

#include "app/render/DriverClock.h"
#include "app/render/Font.h"
#include "app/render/GlProgram.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {
enum class TextAlignment;
}

namespace app {

class UiBatcher {
public:
    UiBatcher() = default;
    ~UiBatcher();
    UiBatcher(const UiBatcher&) = delete;
    UiBatcher& operator=(const UiBatcher&) = delete;

    // Text is set in `regular`, or `bold` where asked and loaded.
    bool Build(Font& regular, Font& bold, std::string* error);
    // Starts a frame's UI on a `screen`-sized window.
    void Begin(engine::Vec2 screen, const FrameCounters& counters);
    void Rect(const engine::ScreenRect& r, engine::Color c, float radius);
    void Picture(const engine::ScreenRect& r, engine::Color c, GLuint texture);
    void Text(std::string_view text, const engine::ScreenRect& r, float pixelSize,
              engine::Color color, engine::TextAlignment align, bool useBold, bool wrap = false);
    // Draws what is gathered.
    void Flush();

    // Splits at line breaks and, when wrapping, between words so each line fits `width`.
    static std::vector<std::string_view> Lines(std::string_view text, Font& f, int px, float width,
                                               bool wrap);

private:
    struct Vertex {
        float x, y;
        float lx, ly, hx, hy;
        float radius, mode;
        float u, v;
        float r, g, b, a;
    };
    void UseTexture(GLuint texture);
    void Glyph(const GlyphQuad& q, engine::Color c);

    Font* regular_ = nullptr;
    Font* bold_ = nullptr;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    GLuint texture_ = 0;
    std::vector<GlyphQuad> glyphs_;
    engine::Vec2 screen_{1, 1};
    FrameCounters counters_;
};

}  // namespace app
