/*
 * Turns PNG files from the data folder into GL textures, one for each name. On a name's first
 * request Get goes through ReadPicture and DecodePng, then uploads the pixels; later requests are
 * answered from cache_, failures included. SetFolder comes before Get, and a change of folder
 * empties the cache. The white texture lives outside the cache and stays until the destructor,
 * which needs the GL context current.
 */
#include "app/render/Textures.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "app/render/MeshAssets.h"
#include "engine/core/Text.h"
#include "engine/platform/ReadFile.h"

namespace app {

namespace {
// 8,388,608 bytes of file, not of pixels. ReadPicture passes it as the reading limit, and
// DecodePng checks it again for bytes that came another way.
constexpr size_t kMaxPictureBytes = 8u << 20;
}  // namespace

// The pixels were allocated by stb_image, so they go back through its own free function.
void PictureFree::operator()(uint8_t* pixels) const {
    stbi_image_free(pixels);
}

std::optional<Picture> DecodePng(std::string_view bytes, std::string* error) {
    // stb_image takes the length as an int. The byte limit is far below INT_MAX, so the second
    // test matters only if that limit is raised.
    if (bytes.size() > kMaxPictureBytes || bytes.size() > static_cast<size_t>(INT_MAX)) {
        if (error) *error = "the file is too large";
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The size is known before any pixel is decoded, so a huge picture costs nothing.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        if (error) *error = std::string("not a PNG picture: ") + stbi_failure_reason();
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        if (error)
            *error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                     ", larger than " + std::to_string(kMaxPictureSide) + " pixels a side";
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes;
    // `channels` still reports the file's own count.
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!px) {
        if (error) *error = std::string("the picture is damaged: ") + stbi_failure_reason();
        return std::nullopt;
    }
    Picture p;
    p.width = w;
    p.height = h;
    // From here the Picture owns the buffer, and no return lies between the decoding and this
    // line.
    p.pixels.reset(px);
    return p;
}

std::optional<Picture> ReadPicture(const std::filesystem::path& dataFolder, const std::string& name,
                                   std::string* error) {
    // The name becomes part of a path, so it is checked before the path is built: "wall" gives
    // textures/wall.png under the data folder.
    if (!IsAssetName(name)) {
        if (error) *error = "not a picture name";
        return std::nullopt;
    }
    engine::FileRead read =
        engine::ReadRegularFile(dataFolder / "textures" / (name + ".png"), kMaxPictureBytes);
    if (!read.bytes) {
        if (error) *error = read.error;
        return std::nullopt;
    }
    return DecodePng(*read.bytes, error);
}

void Textures::SetFolder(const std::filesystem::path& dataFolder, LogFn log) {
    // Taken even when the folder is unchanged: the callback from UseFolderOf points at one world's
    // log, and the next call may be for another world.
    log_ = std::move(log);
    if (dataFolder == folder_) return;
    // Ids handed out earlier die here, so holders must look them up again.
    Release();
    folder_ = dataFolder;
}

GLuint Textures::Get(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // The entry is made, as 0, before anything can fail. A missing or damaged picture is therefore
    // read and logged once, and later calls return 0 from the cache.
    GLuint& slot = cache_[name];
    if (folder_.empty()) return 0;
    std::string why;
    std::optional<Picture> p = ReadPicture(folder_, name, &why);
    if (!p) {
        if (log_)
            log_("Picture " + engine::text::Quoted(name) + " not loaded (" + why +
                 "); drawing its colour");
        return 0;
    }
    glGenTextures(1, &slot);
    glBindTexture(GL_TEXTURE_2D, slot);
    // Rows have no padding. For a picture 3 pixels wide a row is 12 bytes, and an alignment of 8
    // left by other code would step 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 p->pixels.get());
    // Under a mipmapping filter a texture lacking its smaller levels is incomplete and does not
    // sample properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Facades and roads repeat their picture along a mesh.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return slot;
}

void Textures::SetBlendMips(bool blend) {
    if (blend == blendMips_) return;
    // Stored before the loop because MinFilter() takes no argument and works from the object's
    // state; textures loaded later get the same filter in Get.
    blendMips_ = blend;
    for (const auto& [name, texture] : cache_) {
        // Failed pictures are kept as 0, and binding 0 would change GL's default texture instead.
        if (!texture) continue;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter());
    }
}

// Made on first use, so a GL context must be current. Release leaves it alone, so its id outlives
// a change of folder.
GLuint Textures::White() {
    if (white_) return white_;
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return white_;
}

void Textures::Release() {
    for (auto& [name, tex] : cache_)
        if (tex) glDeleteTextures(1, &tex);
    // Forgets failures too, so the same names are tried again in the new folder.
    cache_.clear();
}

Textures::~Textures() {
    Release();
    if (white_) glDeleteTextures(1, &white_);
}

}  // namespace app
