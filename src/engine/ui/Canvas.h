#pragma once
// The root of a screen of widgets. Layout is authored at a reference resolution and scaled to
// the real screen, so a screen built for 1920×1080 keeps its proportions in any window.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    // 0 scales with the screen width, 1 with its height; in between blends the two.
    float matchWidthOrHeight = 0.5f;
    // When false, one canvas unit is one pixel whatever the screen.
    bool scaleWithScreenSize = true;
    // Canvases draw in ascending order; equal orders draw in creation order.
    int sortOrder = 0;
    // Whether the arrows and the d-pad move between its buttons. A driving screen says no: its
    // keys drive; a panel that covers it (a full-screen blocking image) still takes them.
    bool keyboardNavigation = true;

    // Pixels per canvas unit on a screen of this size.
    float ScaleFactor(Vec2 screenSize) const;

    static void Describe(Description<Canvas>& d) {
        d.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
            .Field("sortOrder", &Canvas::sortOrder)
            .Field("keyboardNavigation", &Canvas::keyboardNavigation);
    }
};

}  // namespace engine
