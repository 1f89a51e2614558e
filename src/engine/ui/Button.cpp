/*
 * Gates the click bindings on the button's state and picks the tint: disabled first, then pressed,
 * then normal.
 */
#include "engine/ui/Button.h"

#include "engine/scene/World.h"

namespace engine {

bool Button::Click() {
    if (!CanClick()) return false;
    InvokeAll(onClick, GetWorld().GetLog());
    return true;
}

Color Button::Tint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

DS_REGISTER_COMPONENT(Button);

}  // namespace engine
