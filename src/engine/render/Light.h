#pragma once
// A light source. A directional light shines along its object's forward axis; point and spot
// lights fall off to nothing at their range.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

inline std::span<const EnumName> EnumNameTable(LightType*) {
    static const EnumName t[] = {{"Directional", 0}, {"Point", 1}, {"Spot", 2}};
    return t;
}

class Light : public Component {
public:
    // A component entry's own "type" key names the component, so scene data sets this one
    // through "set": {"Light.type": "Spot"}.
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle in degrees

    // Switched off lights keep their settings; an inactive object's light is off as well.
    bool IsLit() const { return IsActiveAndEnabled() && intensity > 0; }

    static void Describe(Description<Light>& d) {
        d.Field("lightType", &Light::type)
            .Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("range", &Light::range)
            .Field("spotAngle", &Light::spotAngle);
    }
};

}  // namespace engine
