#pragma once
// The UI font, rasterised with stb_truetype at exactly the pixel size a label needs on the
// current screen, so text stays sharp at any window size. One atlas texture per size, made on
// first use.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/Gl.h"

namespace app {

struct GlyphQuad {
    float x0, y0, x1, y1;  // screen pixels, y down
    float u0, v0, u1, v1;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a TrueType file; false when it cannot be read or parsed.
    bool Load(const std::string& path);
    bool Loaded() const { return !file_.empty(); }

    // Sizes are the em square in pixels, as layouts give font sizes; they are rounded and kept
    // between 4 and 256.
    static int PixelSize(float size);
    // The atlas texture for a size (made now if needed).
    GLuint Texture(int pixelSize);
    float Ascent(int pixelSize) const;
    float LineHeight(int pixelSize) const;
    float Width(std::string_view utf8Line, int pixelSize);
    // Glyph quads of one line whose baseline starts at (x, y).
    void Layout(std::string_view utf8Line, int pixelSize, float x, float y,
                std::vector<GlyphQuad>& out);
    size_t AtlasCount() const { return atlases_.size(); }
    // Drops the atlases unused longest beyond a couple of dozen. Only between frames: text
    // queued for drawing still samples its atlas.
    void Trim();

private:
    struct Atlas;
    Atlas& AtlasFor(int pixelSize);

    std::vector<unsigned char> file_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
    uint64_t uses_ = 0;  // for dropping the atlas unused longest once there are many
};

// Decodes the next code point of UTF-8 text; bad bytes come out as '?'.
char32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace app
