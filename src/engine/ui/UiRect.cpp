/*
 * Works out where a widget lies on the screen. ScreenRectOf divides the screen by the scale to get
 * the canvas size in units, lets BoxOf resolve the parents from the canvas down, then multiplies
 * back to pixels and flips y.
 */
#include "engine/ui/UiRect.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Rectangle in canvas units (bottom-left origin, y up): min corner and size.
struct CanvasBox {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
};

CanvasBox BoxOf(const SceneObject& o, Vec2 canvasSize) {
    // A canvas ends the recursion and fills the screen, even when it is nested in another.
    if (o.GetComponent<Canvas>()) return {{0, 0}, canvasSize};
    CanvasBox parent = o.Parent() ? BoxOf(*o.Parent(), canvasSize) : CanvasBox{{0, 0}, canvasSize};
    const UiRect* r = o.GetComponent<UiRect>();
    if (!r) return parent;
    Vec2 span = (r->anchorMax - r->anchorMin) * parent.size;
    Vec2 size = span + r->sizeDelta;
    Vec2 anchorRef =
        parent.min + parent.size * (r->anchorMin + (r->anchorMax - r->anchorMin) * r->pivot);
    Vec2 pivotAt = anchorRef + r->anchoredPosition;
    Vec2 scale{o.transform.localScale.x, o.transform.localScale.y};
    Vec2 scaled = size * scale;
    // In a 1920x1080 parent the default rectangle has its pivot at (960, 540) and its corner at
    // (910, 490); at scale 0.5 the corner moves to (935, 515) and the pivot stays.
    return {pivotAt - r->pivot * scaled, scaled};
}

const Canvas* CanvasOf(const SceneObject& o) {
    return o.GetComponentInParent<Canvas>();
}
}  // namespace

void UiRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

float UiScaleOf(const SceneObject& object, Vec2 screenSize) {
    const Canvas* c = CanvasOf(object);
    return c ? c->ScaleFactor(screenSize) : 1.0f;
}

ScreenRect ScreenRectOf(const SceneObject& object, Vec2 screenSize) {
    float k = UiScaleOf(object, screenSize);
    CanvasBox b = BoxOf(object, screenSize / k);
    // Flip to the screen's top-left origin.
    return {b.min.x * k, screenSize.y - (b.min.y + b.size.y) * k, b.size.x * k, b.size.y * k};
}

DS_REGISTER_COMPONENT(UiRect);

}  // namespace engine
