/*
 * Looks up material properties by name and gives a fixed answer for whatever is unset, so reading
 * adds no entry to the maps. Emission draws on two of the collections, as the keyword list decides
 * whether the stored colour counts.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

Color Material::MainColor() const {
    auto it = colors.find("_Color");
    return it == colors.end() ? Color::White() : it->second;
}

Color Material::Emission() const {
    if (!IsKeywordEnabled("_EMISSION")) return Color::Black();
    // With the keyword on but no colour set, this yields (0, 0, 0, 0) rather than Color::Black().
    return GetColor("_EmissionColor");
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors.find(property);
    return it == colors.end() ? Color::Clear() : it->second;
}

const std::string& Material::GetTexture(const std::string& property) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    auto it = textures.find(property);
    return it == textures.end() ? kNone : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

void Material::EnableKeyword(const std::string& keyword) {
    if (!IsKeywordEnabled(keyword)) keywords.push_back(keyword);
}

void Material::DisableKeyword(const std::string& keyword) {
    // Scene data may list a keyword twice; all of them go.
    keywords.erase(std::remove(keywords.begin(), keywords.end(), keyword), keywords.end());
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

}  // namespace engine
