#pragma once
// A flat icon in the 3D world (a marker, a dashboard lamp), facing along the object's forward
// axis; what turns it to the camera is game logic.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    Color color = Color::White();
    std::string sprite;
    Vec2 size{1, 1};  // world units before the object's scale

    void SetColor(Color c) { color = c; }

    static void Describe(Description<SpriteRenderer>& d) {
        d.Field("color", &SpriteRenderer::color)
            .Field("sprite", &SpriteRenderer::sprite)
            .Field("size", &SpriteRenderer::size);
    }
};

}  // namespace engine
