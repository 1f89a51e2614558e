#pragma once
// The placement of a widget inside its parent's rectangle: anchors as fractions of the parent,
// a pivot as a fraction of itself, and an offset and size in canvas units. Canvas units have
// their origin at the bottom left with y up; screen rectangles are in pixels from the top left.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

// A rectangle in screen pixels, origin at the top left, y down.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchors' reference point, in canvas units.
    Vec2 anchoredPosition{0, 0};
    // Size beyond the anchored span: with equal anchors it is the size itself.
    Vec2 sizeDelta{100, 100};

    // Stretches to fill the parent (anchors 0..1, no extra size).
    void Stretch();

    static void Describe(Description<UiRect>& d) {
        d.Field("anchorMin", &UiRect::anchorMin)
            .Field("anchorMax", &UiRect::anchorMax)
            .Field("pivot", &UiRect::pivot)
            .Field("anchoredPosition", &UiRect::anchoredPosition)
            .Field("sizeDelta", &UiRect::sizeDelta);
    }
};

// The object's rectangle in screen pixels on a screen of `screenSize`, through its parents up
// to its canvas (which fills the screen). The object's own scale shrinks or grows it about its
// pivot, as a pop-in animation expects. An object without a UiRect takes its parent's rectangle.
ScreenRect ScreenRectOf(const SceneObject& object, Vec2 screenSize);

// Pixels per canvas unit for widgets under this object (1 without a canvas).
float UiScaleOf(const SceneObject& object, Vec2 screenSize);

}  // namespace engine
