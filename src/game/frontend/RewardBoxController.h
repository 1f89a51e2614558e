#pragma once
// One box of the daily reward panel: still to come (red), collected (white) or ready to collect
// (green). Collecting credits its cash and drag points and records the day in the profile.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class RewardBoxController : public engine::Behaviour {
public:
    int dayNumber = 1;
    int cashReward = 300;       // base amount; raised by the day at the first frame
    int dragPointsReward = 15;  // likewise
    engine::Ref<engine::TextLabel> dayNumberGUI, cashGUI;
    engine::Ref<engine::TextLabel> dragPointsGUI;  // may be absent
    engine::Ref<engine::TextLabel> creditGUI;      // what collecting credits; may be absent

    void SetActiveState(int currentDay, int dayUntilCollected);
    void GetReward();

    static void Describe(engine::Description<RewardBoxController>& d);

protected:
    void FirstFrame() override;
};

}  // namespace game
