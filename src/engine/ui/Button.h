#pragma once
// A pressable widget. Its image (on the same object) is tinted by its state; a click runs the
// bound calls of scene data.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Binding.h"
#include "engine/scene/Component.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<Binding> onClick;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The screen's back, close or continue button: Esc and the controller's B press it.
    bool cancel = false;

    // Runs the click bindings when the button is interactable and active; returns whether it did.
    bool Click();
    void SetInteractable(bool value) { interactable = value; }
    // Held down by the pointer: only changes the look.
    void SetPressed(bool value) { pressed_ = value; }
    bool Pressed() const { return pressed_ && interactable; }
    // Multiplies the image's colour.
    Color Tint() const;
    bool CanClick() const { return interactable && IsActiveAndEnabled(); }

    static void Describe(Description<Button>& d) {
        d.Field("interactable", &Button::interactable)
            .Field("onClick", &Button::onClick)
            .Field("normalColor", &Button::normalColor)
            .Field("pressedColor", &Button::pressedColor)
            .Field("disabledColor", &Button::disabledColor)
            .Field("cancel", &Button::cancel)
            .Operation("Click", &Button::ClickOperation)
            .Operation("SetInteractable", &Button::SetInteractable);
    }

protected:
    void Deactivated() override { pressed_ = false; }

private:
    void ClickOperation() { Click(); }
    bool pressed_ = false;
};

}  // namespace engine
