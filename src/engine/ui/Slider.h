#pragma once
// A horizontal slider over a range. Its fill and handle may be child widgets whose anchors it
// moves; without them the renderer draws a plain track, fill and handle.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Binding.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<Binding> onValueChanged;  // called with the new value
    Ref<UiRect> fillRect;                 // stretched from the left edge to the value
    Ref<UiRect> handleRect;               // placed at the value
    Color trackColor{0.2f, 0.2f, 0.2f, 0.8f};
    Color fillColor{0.3f, 0.6f, 1.0f, 1};
    Color handleColor = Color::White();

    // Clamps to the range (rounding to whole numbers if asked) and notifies when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Position of the value in the range, 0 to 1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }
    bool CanDrag() const { return interactable && IsActiveAndEnabled(); }

    static void Describe(Description<Slider>& d) {
        d.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("value", &Slider::value)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("interactable", &Slider::interactable)
            .Field("onValueChanged", &Slider::onValueChanged)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Field("trackColor", &Slider::trackColor)
            .Field("fillColor", &Slider::fillColor)
            .Field("handleColor", &Slider::handleColor)
            .Operation("SetValue", &Slider::SetValue);
    }

protected:
    void Created() override;

private:
    float Constrain(float v) const;
    void UpdateVisuals();
};

}  // namespace engine
