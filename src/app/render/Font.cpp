/*
 * Turns lines of UTF-8 into textured quads. Load must succeed before text is measured or laid out;
 * AtlasFor then packs the glyphs of kRanges into one texture per pixel size. Width and Layout both
 * decode with NextCodePoint, look glyphs up with Find and add up the same advances, so measured
 * and drawn text agree. AtlasFor stamps each atlas it returns from the shared uses_ counter, and
 * Trim compares those stamps to choose what to drop.
 */
#include "app/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace app {

namespace {
// Latin-1, Latin Extended-A (the Romanian ă, â, î), the comma-below ș, ț and the ellipsis.
struct Range {
    int first, count;
};
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {256, 128}, {536, 4}, {0x2026, 1}};
// Must stay the sum of the counts in kRanges, here 324: the first guess at an atlas's side rests
// on it.
constexpr int kGlyphCount = 95 + 96 + 128 + 4 + 1;
}  // namespace

struct Font::Info {
    stbtt_fontinfo font;
};

// A window dragged through many sizes asks for many pixel sizes; only the recent ones are kept.
constexpr size_t kMaxAtlases = 24;

struct Font::Atlas {
    GLuint texture = 0;
    uint64_t lastUse = 0;
    int size = 0;
    int side = 0;
    std::vector<stbtt_packedchar> chars[std::size(kRanges)];
    ~Atlas() {
        if (texture) glDeleteTextures(1, &texture);
    }
};

// Defined here, where Info and Atlas are complete, since unique_ptr needs the full types to delete
// them.
Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto info = std::make_unique<Info>();
    // Parsing works on local bytes, so a failed load leaves the font already in use untouched.
    if (bytes.empty() ||
        !stbtt_InitFont(&info->font, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)))
        return false;
    file_ = std::move(bytes);
    // The font info holds a raw pointer into the file's bytes, so file_ must stay unchanged while
    // info_ is in use.
    info->font.data = file_.data();
    info_ = std::move(info);
    atlases_.clear();
    return true;
}

int Font::PixelSize(float size) {
    // Written as a negation so that NaN lands here too, along with zero and negative sizes.
    if (!(size > 0)) return 4;
    return std::clamp(static_cast<int>(std::lround(size)), 4, 256);
}

Font::Atlas& Font::AtlasFor(int pixelSize) {
    auto it = atlases_.find(pixelSize);
    if (it != atlases_.end()) {
        it->second->lastUse = ++uses_;
        return *it->second;
    }
    auto atlas = std::make_unique<Atlas>();
    atlas->lastUse = ++uses_;
    atlas->size = pixelSize;
    // Enough room for every glyph with padding, in a power-of-two square.
    float cell = static_cast<float>(pixelSize) * 1.25f + 2;
    int side = 64;
    // At 16 pixels a cell is 22 wide, about 188,180 pixels are wanted, and side grows from 64 to
    // 512.
    while (static_cast<float>(side) * static_cast<float>(side) < cell * cell * kGlyphCount * 1.2f &&
           side < 4096)
        side *= 2;
    std::vector<unsigned char> pixels;
    bool packed = false;
    while (!packed) {
        pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc{};
        stbtt_PackBegin(&pc, pixels.data(), side, side, 0, 1, nullptr);
        stbtt_pack_range ranges[std::size(kRanges)];
        for (size_t r = 0; r < std::size(kRanges); ++r) {
            atlas->chars[r].assign(static_cast<size_t>(kRanges[r].count), stbtt_packedchar{});
            ranges[r] = stbtt_pack_range{};
            // The macro marks the size as an em square rather than an ascent-to-descent height,
            // matching the scale Ascent and LineHeight use.
            ranges[r].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
            ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
            ranges[r].num_chars = kRanges[r].count;
            ranges[r].chardata_for_range = atlas->chars[r].data();
        }
        // Zero means some glyph found no room; the next pass starts over with blank pixels and a
        // doubled side.
        packed = stbtt_PackFontRanges(&pc, file_.data(), 0, ranges,
                                      static_cast<int>(std::size(kRanges))) != 0;
        stbtt_PackEnd(&pc);
        if (!packed) {
            if (side >= 4096) break;  // draw what fitted
            side *= 2;
        }
    }
    atlas->side = side;
    glGenTextures(1, &atlas->texture);
    glBindTexture(GL_TEXTURE_2D, atlas->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    // Glyphs are drawn at their own size on whole pixels, so filtering leaves their edges alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The atlas lives on the heap, so this reference outlasts the move and later map growth, until
    // Trim or Load drops the atlas.
    Atlas& ref = *atlas;
    atlases_.emplace(pixelSize, std::move(atlas));
    return ref;
}

void Font::Trim() {
    // AtlasFor never trims, so the map may stand well above the limit by the time this runs.
    while (atlases_.size() > kMaxAtlases) {
        auto oldest = std::min_element(
            atlases_.begin(), atlases_.end(),
            [](const auto& a, const auto& b) { return a.second->lastUse < b.second->lastUse; });
        atlases_.erase(oldest);
    }
}

GLuint Font::Texture(int pixelSize) {
    return AtlasFor(pixelSize).texture;
}

float Font::Ascent(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    return static_cast<float>(ascent) *
           stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(pixelSize));
}

float Font::LineHeight(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    // Descent is normally negative, so subtracting adds it: 1900, -500 and no gap in a 2048-unit
    // em give 18.75 at size 16.
    return static_cast<float>(ascent - descent + gap) *
           stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(pixelSize));
}

namespace {
// Code point 537 (ș) gives range 3, index 1. On a miss both outputs keep their old values.
const stbtt_packedchar* Find(const std::vector<stbtt_packedchar> (&chars)[std::size(kRanges)],
                             char32_t cp, int& rangeIndex, int& charIndex) {
    for (size_t r = 0; r < std::size(kRanges); ++r) {
        int first = kRanges[r].first;
        if (static_cast<int>(cp) >= first && static_cast<int>(cp) < first + kRanges[r].count) {
            rangeIndex = static_cast<int>(r);
            charIndex = static_cast<int>(cp) - first;
            return &chars[r][static_cast<size_t>(charIndex)];
        }
    }
    return nullptr;
}
}  // namespace

float Font::Width(std::string_view line, int pixelSize) {
    Atlas& a = AtlasFor(pixelSize);
    float w = 0;
    for (size_t i = 0; i < line.size();) {
        char32_t cp = NextCodePoint(line, i);
        int r = 0, c = 0;
        const stbtt_packedchar* pc = Find(a.chars, cp, r, c);
        if (!pc) pc = Find(a.chars, U'?', r, c);
        if (pc) w += pc->xadvance;
    }
    return w;
}

void Font::Layout(std::string_view line, int pixelSize, float x, float y,
                  std::vector<GlyphQuad>& out) {
    Atlas& a = AtlasFor(pixelSize);
    for (size_t i = 0; i < line.size();) {
        char32_t cp = NextCodePoint(line, i);
        int r = 0, c = 0;
        if (!Find(a.chars, cp, r, c) && !Find(a.chars, U'?', r, c)) continue;
        stbtt_aligned_quad q;
        // Snapping the pen to whole pixels keeps small text crisp.
        stbtt_GetPackedQuad(a.chars[r].data(), a.side, a.side, c, &x, &y, &q, 1);
        // The pen has already moved past the space; just its empty quad is left out.
        if (cp == U' ') continue;
        out.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
    }
}

// Needs i below the text's size, and moves it at least one byte, so the callers' loops end.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    int extra = b0 < 0x80           ? 0
                : (b0 >> 5) == 0x6  ? 1
                : (b0 >> 4) == 0xE  ? 2
                : (b0 >> 3) == 0x1E ? 3
                                    : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? b0 : U'?';
    }
    // The mask keeps the lead byte's payload: for ă, bytes C4 83, 4 shifted left by 6 plus 3 gives
    // 259.
    char32_t cp = extra == 0 ? b0 : static_cast<char32_t>(b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded
            // afresh next time.
            ++i;
            return U'?';
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace app
