/*
 * Keeps a slider's value within its range and moves the fill and handle to match. Every write here
 * passes through Constrain and then UpdateVisuals; SetValue alone also runs the bindings.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through std::clamp, as its comparisons with NaN are false.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works too: min 10, max 0 and value 2 give -8 / -10 = 0.8.
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValueWithoutNotify(float v) {
    value = Constrain(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float next = Constrain(v);
    // Stopping on an unchanged value also ends the loop when a binding sets the same value back.
    if (next == value) return;
    value = next;
    UpdateVisuals();
    InvokeAll(onValueChanged, GetWorld().GetLog(), value);
}

void Slider::Created() {
    // Scene data may hold a value outside the range; the slider shows it clamped.
    value = Constrain(value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (UiRect* fill = fillRect.Get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {t, 1};
        fill->anchoredPosition.x = 0;
        fill->sizeDelta.x = 0;
    }
    if (UiRect* handle = handleRect.Get()) {
        handle->anchorMin = {t, 0};
        handle->anchorMax = {t, 1};
        handle->anchoredPosition.x = 0;
    }
}

DS_REGISTER_COMPONENT(Slider);

}  // namespace engine
