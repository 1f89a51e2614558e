// Feeds arbitrary bytes to the model parser as a .glb. It must refuse with a reason or give a
// model the renderer can draw as it is: every index inside its primitive's vertices, whole
// triangles, finite positions, unit normals and finite texture coordinates, a radius that holds
// every vertex, and texture names that are safe file names.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/render/MeshAssets.h"

namespace {

bool Finite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Drawable(const app::MeshAsset& asset) {
    if (asset.primitives.empty() || std::isnan(asset.radius)) return false;
    for (const app::MeshPrimitive& p : asset.primitives) {
        if (p.indices.empty() || p.indices.size() % 3 != 0) return false;
        for (uint32_t i : p.indices)
            if (i >= p.vertices.size()) return false;
        if (!p.texture.empty() && !app::IsAssetName(p.texture)) return false;
        for (const app::MeshVertex& v : p.vertices) {
            if (!Finite(v.position) || !Finite(v.normal)) return false;
            if (!std::isfinite(v.uv.x) || !std::isfinite(v.uv.y)) return false;
            if (std::abs(glm::length(v.normal) - 1.0f) > 1e-3f) return false;
            if (glm::length(v.position) > asset.radius) return false;
        }
    }
    return true;
}

}  // namespace

int FuzzModelParser(const uint8_t* data, size_t size) {
    std::string why;
    auto asset = app::ParseGlb(std::string_view(reinterpret_cast<const char*>(data), size), &why);
    if (!asset) {
        if (why.empty()) __builtin_trap();  // refused without a reason
        return 0;
    }
    if (!Drawable(*asset)) __builtin_trap();
    return 0;
}

#ifdef DS_FUZZ_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzModelParser(data, size);
}
#endif
