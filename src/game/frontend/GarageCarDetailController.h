#pragma once
// A detail panel that shows one vehicle's catalogue record: title, rank, gearbox and engine
// texts, the three rating sliders and, outside the garage, whether the vehicle is locked.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Slider;
class TextLabel;
}  // namespace engine

namespace game {

class CarDetailController;

class GarageCarDetailController : public engine::Behaviour {
public:
    engine::Ref<engine::TextLabel> titleTextPro;  // may be absent
    engine::Ref<engine::TextLabel> titleTextPro2;
    engine::Ref<engine::TextLabel> rank;
    engine::Ref<engine::TextLabel> gearbox;
    engine::Ref<engine::TextLabel> engine;
    engine::Ref<engine::Slider> accelerationSlider;
    engine::Ref<engine::Slider> handlingSlider;
    engine::Ref<engine::Slider> brakingSlider;
    std::vector<engine::Ref<engine::SceneObject>> lockedObjects;
    std::vector<engine::Ref<engine::SceneObject>> unlockedObjects;
    // The vehicle a button's SetDetails shows: bindings carry no component argument.
    engine::Ref<CarDetailController> carDetails;

    void SetDetails(CarDetailController* details);

    static void Describe(engine::Description<GarageCarDetailController>& d);

private:
    void SetDetailsOfLinkedVehicle() { SetDetails(carDetails.Get()); }
};

}  // namespace game
