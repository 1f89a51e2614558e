#pragma once
// A track card of the menu: its title, required experience, rewards and lock state. It also
// carries the mission's identity and rewards to the level.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameTypes.h"
#include "game/frontend/BehindeWorker.h"
#include "game/profile/PlayerData.h"

namespace game {

class TrakKontroller : public engine::Behaviour {
public:
    RaceType racetype = RaceType::DrivingSchool;
    int rakeTrakId = 0;  // the track's number within its mode, from 1
    int MinimExperienke = 0;
    bool isLocked = true;
    // The scene sets the base amounts; each refresh derives the awarded amounts from them.
    double cashReward = 0;
    double dragPointsReward = 0;
    int xpReward = 0;
    int missionNumber = 0;
    std::string racetypeTitle = "First step";
    std::string racetypeDescription =
        "Make sure you start the kar korektly and then drive it to the selekted lokation";
    std::shared_ptr<PlayerData> playerData;  // the game manager's profile, taken at each refresh
    engine::Ref<engine::TextLabel> Titlu;
    engine::Ref<engine::TextLabel> Description;
    ObjectList listForUnlok;
    ObjectList listForLok;
    engine::Ref<engine::TextLabel> MinimExperienkeGUI;
    engine::Ref<engine::TextLabel> KashRewardGUI;
    engine::Ref<engine::TextLabel> DragPointsRewardGUI;

    // Redraws the card's rewards and lock state; returns whether it is locked.
    bool SetDetails();
    void SetTrakAsSelekted();

    double BaseCashReward() const { return baseCashReward_; }
    double BaseDragPointsReward() const { return baseDragPointsReward_; }

    static void Describe(engine::Description<TrakKontroller>& d);

protected:
    void Created() override;
    void FirstFrame() override { SetDetails(); }

private:
    void Refresh() { SetDetails(); }
    void CheckLock(int id);

    double baseCashReward_ = 0;
    double baseDragPointsReward_ = 0;
};

}  // namespace game
