#pragma once
// Walking the screens of widgets: the order they draw in and which widget a point lands on.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Button;
class Canvas;
class SceneObject;
class Slider;
class World;

// Active root canvases (those with no canvas above them) in draw order: by sort order, then
// creation order.
std::vector<Canvas*> CanvasesInDrawOrder(const World& world);

// Every active object under the canvas, the canvas first, in draw order: a parent before its
// children, earlier siblings before later ones, so later ones draw on top.
std::vector<SceneObject*> UiDrawOrder(const Canvas& canvas);

struct UiHit {
    Button* button = nullptr;
    Slider* slider = nullptr;
    explicit operator bool() const { return button || slider; }
};

// The topmost interactable button or slider under `point` (screen pixels, top-left origin)
// on a screen of `screenSize`. A blocking image above them stops the search.
UiHit HitTest(const World& world, Vec2 point, Vec2 screenSize);
Button* HitTestButton(const World& world, Vec2 point, Vec2 screenSize);

// Presses the button on the object at `path` the way a tester's script does: it must exist, be
// active and interactable. Returns false and says why otherwise.
bool PressButton(World& world, std::string_view path, std::string* why = nullptr);

}  // namespace engine
