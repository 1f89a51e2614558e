/*
 * Gathers boxes, pictures and glyphs as triangles in `vertices_` and draws them one batch per
 * stretch of calls that share a texture. Build comes first, with a current GL context; a frame
 * then runs Begin, the shape calls and a last Flush, without which the shapes still gathered stay
 * undrawn. Pictures and text go through UseTexture, which flushes when the texture changes, while
 * boxes join the open batch whatever its texture. The list keeps call order, so call order is
 * drawing order.
 */
#include "app/render/UiBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/render/ShaderSources.h"
#include "engine/ui/TextLabel.h"

namespace app {

using engine::Color;
using engine::ScreenRect;

// The ids stay 0 until Build makes the objects, so a batcher never built deletes nothing; a built
// one needs its GL context still current here.
UiBatcher::~UiBatcher() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

// The fonts are kept by pointer and must outlive the drawing. When the program fails to build,
// this returns before making any buffer or texture, and the ids stay 0.
bool UiBatcher::Build(Font& regular, Font& bold, std::string* error) {
    regular_ = &regular;
    bold_ = &bold;
    if (!program_.Build(shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the buffer and the offsets below, so Flush can refill the same
    // buffer without describing it again. Each location reads neighbouring fields in one go
    // (location 1 takes lx, ly, hx and hy), so the order of fields in Vertex is part of this
    // layout.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei us = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(Vertex, radius)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(Vertex, u)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, us, GlOffset(offsetof(Vertex, r)));
    glBindVertexArray(0);

    const unsigned char white = 255;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Does not empty the list: vertices left over would be drawn at the new screen size and without
// their texture, so the previous use must have ended in Flush. Flush writes through
// `counters.stats`, which must stay valid until the last one.
void UiBatcher::Begin(engine::Vec2 screen, const FrameCounters& counters) {
    screen_ = screen;
    counters_ = counters;
    texture_ = 0;
}

void UiBatcher::Flush() {
    if (vertices_.empty()) return;
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), screen_.x, screen_.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : white_);
    glUniform1i(program_.Uniform("uTex"), 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    auto clock = counters_.Clock();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++counters_.stats->drawCalls;
    vertices_.clear();
}

// Flush binds `texture_`, so vertices gathered for the old texture have to be drawn before it is
// replaced.
void UiBatcher::UseTexture(GLuint texture) {
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
}

// Each corner carries its offset from the centre and the half size, with mode 0. Empty boxes leave
// first, since a negative half size would give std::clamp an upper bound below its lower one. A
// 100 by 20 box asked for radius 50 gets 10, and its quad covers 102 by 22.
void UiBatcher::Rect(const ScreenRect& r, Color c, float radius) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    // One pixel of margin so the antialiased edge is not cut off.
    float x0 = r.x - 1, y0 = r.y - 1, x1 = r.x + r.width + 1, y1 = r.y + r.height + 1;
    float cx = r.x + hx, cy = r.y + hy;
    auto v = [&](float x, float y) {
        return Vertex{x, y, x - cx, y - cy, hx, hy, radius, 0, 0, 0, c.r, c.g, c.b, c.a};
    };
    for (const Vertex& p : {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)})
        vertices_.push_back(p);
}

// Mode 2, with the box fields left 0. There is no margin, so texture coordinates 0 to 1 meet the
// rectangle's edges, t growing downwards. The tests come before UseTexture so that a picture not
// drawn does not break the batch.
void UiBatcher::Picture(const ScreenRect& r, Color c, GLuint texture) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    UseTexture(texture);
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    auto v = [&](float x, float y, float s, float t) {
        return Vertex{x, y, 0, 0, 0, 0, 0, 2, s, t, c.r, c.g, c.b, c.a};
    };
    for (const Vertex& p : {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y0, 0, 0),
                            v(x1, y1, 1, 1), v(x0, y1, 0, 1)})
        vertices_.push_back(p);
}

// Mode 1. Chooses no texture: Text must have set the font's before the first glyph.
void UiBatcher::Glyph(const GlyphQuad& q, Color c) {
    auto v = [&](float x, float y, float s, float t) {
        return Vertex{x, y, 0, 0, 0, 0, 0, 1, s, t, c.r, c.g, c.b, c.a};
    };
    for (const Vertex& p :
         {v(q.x0, q.y0, q.u0, q.v0), v(q.x1, q.y0, q.u1, q.v0), v(q.x1, q.y1, q.u1, q.v1),
          v(q.x0, q.y0, q.u0, q.v0), v(q.x1, q.y1, q.u1, q.v1), v(q.x0, q.y1, q.u0, q.v1)})
        vertices_.push_back(p);
}

// The views point into `text`, which must outlive them. Empty text gives one empty line, and a
// closing newline adds an empty last one.
std::vector<std::string_view> UiBatcher::Lines(std::string_view text, Font& f, int px, float width,
                                               bool wrap) {
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!wrap || f.Width(para, px) <= width) {
            lines.push_back(para);
        } else {
            // Tries the line at each space and at the end. With room for four equal letters, "a bb
            // ccc" fits at "a" and "a bb"; the full text does not, so it is cut at the last space
            // that was tried, leaving "ccc".
            size_t lineStart = 0, lastBreak = std::string_view::npos;
            for (size_t i = 0; i <= para.size(); ++i) {
                if (i < para.size() && para[i] != ' ') continue;
                std::string_view candidate = para.substr(lineStart, i - lineStart);
                // After a cut only one word is left in the candidate, so one cut per step is
                // enough. A word wider than `width` has no earlier break and keeps a line of its
                // own, unsplit.
                if (f.Width(candidate, px) > width && lastBreak != std::string_view::npos) {
                    lines.push_back(para.substr(lineStart, lastBreak - lineStart));
                    lineStart = lastBreak + 1;
                }
                lastBreak = i;
            }
            lines.push_back(para.substr(lineStart));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

void UiBatcher::Text(std::string_view text, const ScreenRect& r, float pixelSize, Color color,
                     engine::TextAlignment align, bool useBold, bool wrap) {
    Font& f = useBold && bold_->Loaded() ? *bold_ : *regular_;
    if (!f.Loaded() || text.empty() || color.a <= 0) return;
    int px = Font::PixelSize(pixelSize);
    std::vector<std::string_view> lines = Lines(text, f, px, r.width, wrap);
    float lineH = f.LineHeight(px);
    float blockH = lineH * static_cast<float>(lines.size());
    // The alignment's value is read as a cell of a 3 by 3 grid, row by row: 5 gives row 1, column
    // 2, which is centred in height and against the right edge.
    int a = static_cast<int>(align);
    int row = a / 3, col = a % 3;
    // Nothing is clipped. Two lines of 20 centred in a height of 30 start 5 above the rectangle
    // and end 5 below it.
    float top = row == 0   ? r.y
                : row == 1 ? r.y + (r.height - blockH) * 0.5f
                           : r.y + r.height - blockH;
    UseTexture(f.Texture(px));
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = f.Width(lines[i], px);
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        float baseline = top + lineH * static_cast<float>(i) + f.Ascent(px);
        glyphs_.clear();
        f.Layout(lines[i], px, std::floor(x), std::round(baseline), glyphs_);
        for (const GlyphQuad& q : glyphs_) Glyph(q, color);
    }
}

}  // namespace app
