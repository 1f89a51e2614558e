#pragma once
// Mesh assets as the game data holds them: data/models/<name>.glb (glTF 2.0 binary), read into
// plain vertex lists. A primitive keeps its material's colour, emission and base-colour texture
// (by name: data/textures/<name>.png). Two material names tie a primitive to its renderer's own
// material: "Paint" takes the renderer's main colour (and its "_MainTex" when the primitive has
// no texture of its own), "Emitter" adds the renderer's emission, so a car's light material
// lights its lamps only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace app {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec2 uv;
};

enum class MeshTint { Own, Paint, Emitter };

struct MeshPrimitive {
    std::string material;
    MeshTint tint = MeshTint::Own;
    engine::Color color = engine::Color::White();
    engine::Vec3 emission{0, 0, 0};
    std::string texture;  // empty: none
    // The material asks for both faces to be drawn (glTF's "doubleSided"); otherwise only the
    // front faces show, wound counter-clockwise as glTF has them.
    bool doubleSided = false;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

struct MeshAsset {
    std::vector<MeshPrimitive> primitives;
    float radius = 0;  // of a sphere about the origin holding every vertex
};

// Parses a .glb held in memory. Our space is glTF's with x mirrored (glTF's +x is a model's
// left), so a model made in a modelling tool faces forward here too.
std::optional<MeshAsset> ParseGlb(std::string_view bytes, std::string* error);

// Names are file names without folder or extension: letters, digits, '_' and '-'.
bool IsAssetName(std::string_view name);

// The models of one game data folder, each read once; a missing or broken one is logged once
// and reads as null ever after.
class MeshAssets {
public:
    using LogFn = std::function<void(const std::string&)>;
    void SetFolder(const std::filesystem::path& dataFolder, LogFn log);
    const std::filesystem::path& Folder() const { return folder_; }
    const MeshAsset* Find(const std::string& name);
    // As Find, but a model with no file is no news: null without a log line (a broken file is
    // still logged).
    const MeshAsset* FindOptional(const std::string& name);

private:
    std::filesystem::path folder_;
    LogFn log_;
    std::map<std::string, std::unique_ptr<MeshAsset>, std::less<>> cache_;
};

}  // namespace app
