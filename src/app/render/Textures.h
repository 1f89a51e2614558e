#pragma once
// Pictures as the game data holds them: data/textures/<name>.png, decoded with stb_image and
// uploaded once. A name that cannot be drawn is logged once and reads as 0 ever after, so the
// caller draws its flat colour instead.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/NameHash.h"

namespace app {

// The decoder's own buffer, handed on as it is: a picture is held once, never copied.
struct PictureFree {
    void operator()(uint8_t* pixels) const;
};

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t[], PictureFree> pixels;  // RGBA, rows from the top
    std::span<const uint8_t> Rgba() const {
        return {pixels.get(), static_cast<size_t>(width) * static_cast<size_t>(height) * 4};
    }
};

// The largest picture the game draws is a full-screen advert; anything wider or taller than
// this costs memory for detail no screen shows, so it is refused before a pixel is decoded.
inline constexpr int kMaxPictureSide = 2048;

// Decodes a PNG held in memory into RGBA.
std::optional<Picture> DecodePng(std::string_view bytes, std::string* error);
// Reads data/textures/<name>.png of a game data folder.
std::optional<Picture> ReadPicture(const std::filesystem::path& dataFolder, const std::string& name,
                                   std::string* error);

class Textures {
public:
    using LogFn = std::function<void(const std::string&)>;
    Textures() = default;
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    void SetFolder(const std::filesystem::path& dataFolder, LogFn log);
    // Needs a current GL context. 0 when the name has no picture.
    GLuint Get(const std::string& name);
    // A picture already asked for, never loading one: 0 when it was not (`known` false) or has
    // none. The empty name is known: it names no picture.
    GLuint Loaded(std::string_view name, bool* known = nullptr) const {
        if (name.empty()) {
            if (known) *known = true;
            return 0;
        }
        auto it = cache_.find(name);
        if (known) *known = it != cache_.end();
        return it == cache_.end() ? 0 : it->second;
    }
    // One white pixel, for draws without a picture.
    GLuint White();
    // Whether a picture seen between two of its sizes blends them or takes the nearer, for
    // every picture held and those to come. Taking the nearer reads two texels in four fewer.
    void SetBlendMips(bool blend);

private:
    GLint MinFilter() const {
        return blendMips_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    }
    void Release();
    std::filesystem::path folder_;
    LogFn log_;
    std::unordered_map<std::string, GLuint, NameHash, std::equal_to<>> cache_;
    GLuint white_ = 0;
    bool blendMips_ = true;
};

}  // namespace app
