#pragma once
// The UI canvases' widgets in draw order, each with its canvas's scale, drawn through the UI
// batcher; the post volumes' tints over the whole screen; the keyboard focus and the
// key map over everything.
#include <utility>
#include <vector>

#include "app/render/KeyMap.h"
#include "app/render/UiBatcher.h"

namespace engine {
class PostEffectVolume;
class SceneObject;
class World;
}  // namespace engine

namespace app {

class Textures;

class Widgets {
public:
    // The frame's widgets, in draw order, on a `screen`-sized window.
    void Gather(const engine::World& world, engine::Vec2 screen);
    // The last widget that hides the whole screen (an opaque, square-cornered plain image over
    // all of it): nothing drawn before it can show. Count() when there is none.
    size_t CoveringWidget() const;
    size_t Count() const { return order_.size(); }
    // The widgets from `from` on.
    void Draw(size_t from, UiBatcher& ui, Textures& textures, RenderStats& stats) const;

    // The volumes' tints, by priority (the list is sorted in place).
    static void DrawPost(std::vector<const engine::PostEffectVolume*>& volumes, UiBatcher& ui,
                         engine::Vec2 screen);
    // The key table (F1), with the keys and controller buttons bound now.
    static void DrawHelp(UiBatcher& ui, engine::Vec2 screen, const std::vector<KeyMapRow>& rows);
    // The keyboard's and controller's focus: a frame round the widget that Enter presses.
    static void DrawFocus(const engine::World& world, UiBatcher& ui, engine::Vec2 screen);

private:
    std::vector<std::pair<engine::SceneObject*, float>> order_;
    engine::Vec2 screen_{1, 1};
};

}  // namespace app
