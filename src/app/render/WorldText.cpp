#include "app/render/WorldText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/render/Font.h"
#include "app/render/Frustum.h"
#include "app/render/Renderer.h"
#include "engine/ui/TextLabel.h"

#include <glm/gtc/type_ptr.hpp>

namespace app {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Atlas sizes step by a quarter octave, so text that grows or shrinks as the camera moves
// reuses a few atlases instead of making one a pixel size; each is at least the size on screen,
// so glyphs are only ever shrunk a little. Past this, larger text is magnified: a bigger atlas
// costs more than it shows.
constexpr int kMaxAtlasPixels = 128;

// Text is pulled toward the eye by this share of its distance, so it never fights the surface
// it lies on: a polygon offset small enough not to lift it through what stands in front would
// not beat the depth error of a large surface under a software rasteriser.
constexpr float kLift = 0.0005f;

int AtlasPixels(float emPixels) {
    float steps = std::ceil(std::log2(std::max(emPixels, 1.0f)) * 4);
    return std::min(Font::PixelSize(std::exp2(steps / 4)), kMaxAtlasPixels);
}

}  // namespace

WorldText::~WorldText() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void WorldText::SetUp(GLuint program) {
    program_ = program;
    viewProjAt_ = glGetUniformLocation(program, "uViewProj");
    textureAt_ = glGetUniformLocation(program, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(WorldTextVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          GlOffset(offsetof(WorldTextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          GlOffset(offsetof(WorldTextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          GlOffset(offsetof(WorldTextVertex, color)));
    glBindVertexArray(0);
}

void WorldText::Add(const engine::TextLabel& label, int layer, const Mat4& placement) {
    if (label.text.empty() || !(label.color.a > 0) || !(label.fontSize > 0)) return;
    labels_.push_back({&label, layer, placement});
}

void WorldText::Build(const TextView& view, Font& regular, Font& bold) {
    vertices_.clear();
    batches_.clear();
    for (auto& [texture, list] : byAtlas_) list.clear();
    const Frustum frustum(view.viewProj);
    for (const Label& l : labels_) {
        if (!((view.cullingMask >> l.layer) & 1)) continue;
        const engine::TextLabel& t = *l.label;
        Font& f = t.bold && bold.Loaded() ? bold : regular;
        if (!f.Loaded()) continue;
        const Mat4& m = l.placement;
        Vec3 origin(m[3]), across(m[0]), up(m[1]);
        // Drawn from the front only; the normal follows a mirrored placement.
        Vec3 normal = glm::cross(across, up);
        Vec3 toEye = view.orthographic ? -view.forward : view.eye - origin;
        // Edge on (or nearly) it would be a smear.
        if (!(glm::dot(normal, toEye) > 1e-3f * glm::length(normal) * glm::length(toEye))) continue;
        float em = t.fontSize * kMetresPerFontUnit;
        float emWorld = em * glm::length(up);
        float depth = glm::dot(origin - view.eye, view.forward);
        if (!view.orthographic && depth < view.nearPlane) continue;
        float emPixels = emWorld * view.pixelsPerMetre / (view.orthographic ? 1 : depth);
        if (!(emPixels >= kMinPixels)) continue;

        lines_.clear();
        size_t longest = 0;
        for (size_t start = 0;;) {
            size_t nl = t.text.find('\n', start);
            std::string_view line = std::string_view(t.text).substr(
                start, nl == std::string::npos ? std::string::npos : nl - start);
            lines_.push_back(line);
            longest = std::max(longest, line.size());
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        // A sphere round every point the block can reach from its origin, whatever the
        // alignment: no glyph is wider than an em and a half.
        float reach =
            em * std::max(glm::length(across), glm::length(up)) *
            (1.5f * static_cast<float>(longest) + 1.5f * static_cast<float>(lines_.size()));
        if (!frustum.Holds(origin, reach)) continue;

        // Laid out in the atlas's pixels as the UI lays a label in its rectangle, the rectangle
        // shrunk to a point on the origin, then scaled to the em.
        int px = AtlasPixels(emPixels);
        float metresPerPixel = em / static_cast<float>(px);
        float lineH = f.LineHeight(px);
        float blockH = lineH * static_cast<float>(lines_.size());
        int a = static_cast<int>(t.alignment);
        int row = a / 3, col = a % 3;
        float top = row == 0 ? 0 : row == 1 ? -blockH * 0.5f : -blockH;
        glyphs_.clear();
        for (size_t i = 0; i < lines_.size(); ++i) {
            float w = f.Width(lines_[i], px);
            float x = col == 0 ? 0 : col == 1 ? -w * 0.5f : -w;
            float baseline = top + lineH * static_cast<float>(i) + f.Ascent(px);
            f.Layout(lines_[i], px, std::floor(x), std::round(baseline), glyphs_);
        }
        if (glyphs_.empty()) continue;
        GLuint texture = f.Texture(px);
        auto bucket = std::find_if(byAtlas_.begin(), byAtlas_.end(),
                                   [&](const auto& b) { return b.first == texture; });
        if (bucket == byAtlas_.end()) {
            byAtlas_.push_back({texture, {}});
            bucket = byAtlas_.end() - 1;
        }
        std::vector<WorldTextVertex>& out = bucket->second;
        Vec4 colour{t.color.r, t.color.g, t.color.b, t.color.a};
        // Layout pixels run right and down; the text runs toward the object's -x, up its +y.
        Vec3 lifted = view.orthographic
                          ? origin - view.forward * (kLift * std::max(std::abs(depth), 1.0f))
                          : origin + (view.eye - origin) * kLift;
        auto at = [&](float x, float y) {
            return lifted + across * (-x * metresPerPixel) + up * (-y * metresPerPixel);
        };
        for (const GlyphQuad& q : glyphs_) {
            WorldTextVertex v00{at(q.x0, q.y0), {q.u0, q.v0}, colour};
            WorldTextVertex v10{at(q.x1, q.y0), {q.u1, q.v0}, colour};
            WorldTextVertex v11{at(q.x1, q.y1), {q.u1, q.v1}, colour};
            WorldTextVertex v01{at(q.x0, q.y1), {q.u0, q.v1}, colour};
            out.insert(out.end(), {v00, v10, v11, v00, v11, v01});
        }
    }
    for (auto& [texture, list] : byAtlas_) {
        if (list.empty()) continue;
        batches_.push_back({texture, vertices_.size(), list.size()});
        vertices_.insert(vertices_.end(), list.begin(), list.end());
    }
    // Atlases the font has dropped must not be remembered.
    std::erase_if(byAtlas_, [](const auto& b) { return b.second.empty(); });
}

void WorldText::Draw(const TextView& view, Font& regular, Font& bold, RenderStats& stats) {
    if (labels_.empty() || !program_) return;
    Build(view, regular, bold);
    if (vertices_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjAt_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform1i(textureAt_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(vertices_.size() * sizeof(WorldTextVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const WorldTextBatch& b : batches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(b.count / 3);
    }
}

}  // namespace app
