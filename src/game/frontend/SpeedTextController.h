#pragma once
// A text that names a speed, in the unit the player chose: "{speed}" stands for `speed` (given
// in km/h) in that unit, rounded, and "{unit}" for "km/h" or "mph". It rewrites its label when
// first shown and whenever the unit changes.
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextLabel.h"

namespace game {

class SpeedTextController : public engine::Behaviour {
public:
    std::string format = "{speed} {unit}";
    float speed = 0;                       // km/h
    engine::Ref<engine::TextLabel> label;  // the label on this object when empty

    // The format with the speed and the unit put in; mph when `mph`.
    static std::string Format(const std::string& format, float kmh, bool mph);
    void Refresh();

    static void Describe(engine::Description<SpeedTextController>& d);

protected:
    void FirstFrame() override { Refresh(); }
    void PerFrame() override;

private:
    int shownUnit_ = -1;
};

}  // namespace game
