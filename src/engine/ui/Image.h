#pragma once
// A filled rectangle (or a named sprite) covering the object's rectangle.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Component {
public:
    Color color = Color::White();
    std::string sprite;  // sprite name; empty draws a plain rectangle
    bool rounded = false;
    float cornerRadius = 16;  // canvas units, used when rounded
    // A blocking image stops clicks reaching buttons below it (a modal's backdrop).
    bool blocksClicks = false;

    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }

    static void Describe(Description<Image>& d) {
        d.Field("color", &Image::color)
            .Field("sprite", &Image::sprite)
            .Field("rounded", &Image::rounded)
            .Field("cornerRadius", &Image::cornerRadius)
            .Field("blocksClicks", &Image::blocksClicks)
            .Operation("SetAlpha", &Image::SetAlpha);
    }
};

}  // namespace engine
