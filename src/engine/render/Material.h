#pragma once
// A material as scene data holds it: named colour, texture and number properties and a set of
// shader keywords. Each renderer owns its own instance, so changing one car's body material
// never touches another's.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/StructField.h"

namespace engine {

struct Material {
    std::string name;
    std::map<std::string, Color> colors;          // "_Color", "_EmissionColor", ...
    std::map<std::string, std::string> textures;  // property -> texture name
    std::map<std::string, float> floats;
    std::vector<std::string> keywords;  // enabled shader keywords, e.g. "_EMISSION"

    // The main colour, "_Color"; white when the material does not set it.
    Color MainColor() const;
    void SetMainColor(Color c) { colors["_Color"] = c; }
    // Emission as drawn: "_EmissionColor" while the "_EMISSION" keyword is on, else black.
    Color Emission() const;

    bool HasColor(const std::string& property) const { return colors.count(property) != 0; }
    // A property the material does not have reads as (0, 0, 0, 0).
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color c) { colors[property] = c; }
    // Empty when unset.
    const std::string& GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, std::string texture) {
        textures[property] = std::move(texture);
    }
    float GetFloat(const std::string& property, float fallback = 0) const;
    void SetFloat(const std::string& property, float v) { floats[property] = v; }

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;

    static void DescribeFields(StructFields<Material>& f) {
        f.Field("name", &Material::name)
            .Field("colors", &Material::colors)
            .Field("textures", &Material::textures)
            .Field("floats", &Material::floats)
            .Field("keywords", &Material::keywords);
    }
};

}  // namespace engine
