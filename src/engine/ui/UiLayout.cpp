/*
 * Turns the tree of widgets into a flat draw order and reads it backwards to find what a point
 * lands on, so the widget drawn last is the first one tested. PressButton takes another way: it
 * finds its button by path and does not test whether something covers it.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
    // An inactive object ends the walk here, so its whole subtree is left out.
    if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
    out.push_back(&o);
    for (SceneObject* child : o.Children()) Collect(*child, out);
}
}  // namespace

std::vector<Canvas*> CanvasesInDrawOrder(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : world.FindComponents<Canvas>()) {
        if (!c->Enabled()) continue;
        // The search begins at the parent so that a canvas does not find itself and drop out as
        // nested.
        const SceneObject* parent = c->Object().Parent();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;  // drawn with its root
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::vector<SceneObject*> UiDrawOrder(const Canvas& canvas) {
    std::vector<SceneObject*> out;
    Collect(canvas.Object(), out);
    return out;
}

UiHit HitTest(const World& world, Vec2 point, Vec2 screenSize) {
    auto canvases = CanvasesInDrawOrder(world);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        auto order = UiDrawOrder(**c);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            SceneObject& o = **it;
            Button* b = o.GetComponent<Button>();
            Slider* s = o.GetComponent<Slider>();
            Image* img = o.GetComponent<Image>();
            bool clickable = (b && b->CanClick()) || (s && s->CanDrag());
            bool blocks = img && img->Enabled() && img->blocksClicks;
            // A button that cannot be clicked and has no blocking image is passed over, and the
            // point can reach a widget below it.
            if (!clickable && !blocks) continue;
            if (!ScreenRectOf(o, screenSize).Contains(point)) continue;
            // A blocking image without a usable widget on the same object swallows the point: the
            // hit is empty and the search ends.
            if (!clickable) return {};
            UiHit hit;
            // When both sit on one object, a clickable button wins and the slider is not reported.
            if (b && b->CanClick())
                hit.button = b;
            else
                hit.slider = s;
            return hit;
        }
    }
    return {};
}

Button* HitTestButton(const World& world, Vec2 point, Vec2 screenSize) {
    return HitTest(world, point, screenSize).button;
}

bool PressButton(World& world, std::string_view path, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::string(path) + ": " + reason;
        return false;
    };
    std::vector<SceneObject*> found = world.FindAll(path);
    if (found.empty()) return fail("no such object");
    if (found.size() > 1) return fail("more than one object has this path");
    Button* b = found[0]->GetComponent<Button>();
    if (!b) return fail("not a button");
    // These checks split up CanClick's condition to give each refusal its own reason; Click would
    // only return false.
    if (!found[0]->ActiveInHierarchy()) return fail("the button is not active");
    if (!b->interactable) return fail("the button is not interactable");
    if (!b->Enabled()) return fail("the button is switched off");
    b->Click();
    return true;
}

}  // namespace engine
