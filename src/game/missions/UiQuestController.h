#pragma once
// The controller on a quest modal (the offer, with yes and no) or a finish modal (the result and
// its double, each on a button that ends the quest, the double once a rewarded advert is watched).
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "vehiclekit/control/VehicleController.h"

namespace game {

class UiQuestController : public engine::Behaviour {
public:
    using Label = engine::Ref<engine::TextLabel>;

    engine::Ref<engine::Button> YesUiBtn, NoUiBtn, RewardUiBtn;
    engine::Ref<engine::SceneObject> RewardArea;
    engine::Ref<vehiclekit::VehicleController> carController;  // given back control (taxi)
    bool isRewardModal = false;
    bool isTaxi = false;
    int sumaResult = 0;
    Label QuestNr, Time, Offer, resultOffer, doubleOffer, subTitle;

    void FinishParkingQuest(bool isDouble);
    void Close();

    static void Describe(engine::Description<UiQuestController>& d);

protected:
    void FirstFrame() override;
};

}  // namespace game
