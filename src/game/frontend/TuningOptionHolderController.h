#pragma once
// One card of the tuning screen: a part's name, spec and prices, and either its buy buttons or
// the installed mark for the car being tuned (the game manager's selected car).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class TextLabel;
}
namespace vehiclekit {
class VehicleController;
}

namespace game {

class TuningOptionController;

class TuningOptionHolderController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> tuningOption;     // carries the TuningOptionController
    engine::Ref<TuningOptionController> tuningDetail;  // taken at the first frame
    engine::Ref<engine::SceneObject> garageController;
    engine::Ref<engine::TextLabel> titluOptiune;
    engine::Ref<engine::TextLabel> specs;
    engine::Ref<engine::TextLabel> price, priceDp;
    engine::Ref<engine::TextLabel> installed;
    engine::Ref<engine::SceneObject> buttonBunCash, buttonBuyDp;

    void Check();
    // The buy buttons: true pays cash, false drag points.
    void InstallOption(bool isCash);

    static void Describe(engine::Description<TuningOptionHolderController>& d);

protected:
    void FirstFrame() override;
    // The card follows the car being tuned: another car handed to the screen, or another list
    // of parts on it, is checked again.
    void PerFrame() override;

private:
    TuningOptionController* Detail();

    engine::Ref<vehiclekit::VehicleController> checkedCar_;
    std::vector<int> checkedIds_;
};

}  // namespace game
