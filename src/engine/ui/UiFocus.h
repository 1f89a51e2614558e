#pragma once
// The keyboard's and the controller's place on the screen: one button or slider at a time,
// moved by the menu keys (engine::NavCommand) to the nearest widget that way, pressed with
// Enter or A. Esc or B presses the screen's back button (Button::cancel). When a panel covers
// the screen (a full-screen image that blocks clicks), only the widgets above it take part, so
// focus never wanders behind a dialog. The renderer draws the highlight round Focused().
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace engine {

class Button;
class Component;
class World;

class UiFocus {
public:
    explicit UiFocus(World& world) : world_(world) {}
    static UiFocus& Of(World& world);

    // Takes the frame's menu moves from engine::Input and acts on them. Once a frame, after
    // input and before the game's per-frame hooks.
    void Step();
    // Acts on one move; returns whether it did anything.
    bool Apply(NavCommand command);

    // The buttons and sliders the moves go between now, in reading order.
    std::vector<Component*> Candidates() const;
    // The widget with the focus while it is shown and can still be used, else null.
    Component* Focused() const;
    // The mouse took over: the highlight goes until the next menu key.
    void Hide() { shown_ = false; }
    // Puts the focus on a widget (a button or a slider) and shows it.
    void FocusOn(Component* widget) {
        focused_ = widget;
        shown_ = true;
        placed_ = false;
    }
    // A key or button was used: the focus shows from now on, on the next panel that opens too.
    void Reveal() { shown_ = true; }

    // Geometry is worked out on a screen of this size (the window's, when there is one).
    Vec2 screen{1920, 1080};

private:
    struct Layer {
        std::vector<Component*> widgets;  // reading order
        bool panel = false;               // above a full-screen blocking image
        Button* cancel = nullptr;         // the back button drawn on top
    };
    Layer CurrentLayer() const;
    Component* Default(const Layer& layer) const;
    bool Move(const Layer& layer, NavCommand command);

    World& world_;
    Ref<Component> focused_;
    // Where the focus was on the screens it left, the latest last.
    std::vector<Ref<Component>> earlier_;
    static constexpr size_t kEarlier = 8;
    bool shown_ = false;
    bool placed_ = false;  // put on the default by the game, not moved there by the player
};

}  // namespace engine
