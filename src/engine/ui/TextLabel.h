#pragma once
// A line (or lines, split at '\n') of text drawn inside the object's rectangle.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

inline std::span<const EnumName> EnumNameTable(TextAlignment*) {
    static const EnumName t[] = {
        {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
        {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8},
    };
    return t;
}

class TextLabel : public Component {
public:
    std::string text;
    float fontSize = 32;  // canvas units; the renderer rasterises at the scaled pixel size
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;  // drawn with the bold face of the UI font
    // Long lines break between words to fit the rectangle's width; off, they run past its edge.
    bool wrap = true;

    void SetText(std::string value) { text = std::move(value); }

    static void Describe(Description<TextLabel>& d) {
        d.Field("text", &TextLabel::text)
            .Field("fontSize", &TextLabel::fontSize)
            .Field("color", &TextLabel::color)
            .Field("alignment", &TextLabel::alignment)
            .Field("bold", &TextLabel::bold)
            .Field("wrap", &TextLabel::wrap)
            .Operation("SetText", &TextLabel::SetText);
    }
};

}  // namespace engine
