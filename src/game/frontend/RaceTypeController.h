#pragma once
// One race-type card of the carousel: its title, texts, required level and lock state.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameTypes.h"
#include "game/frontend/BehindeWorker.h"
#include "game/profile/PlayerData.h"

namespace game {

class RaceTypeController : public engine::Behaviour {
public:
    RaceType racetype = RaceType::DrivingSchool;
    int minimumLevel = 0;
    bool isLocked = true;
    std::string racetypeTitle = "Driving School";
    std::string racetypeDescription = "Learn how to drive in order to unlock the city";
    std::string racetypeDetails = "Use turning signals before you change the lanes";
    std::shared_ptr<PlayerData> playerData;  // the game manager's profile, taken at each refresh
    engine::Ref<engine::TextLabel> Titlu;
    engine::Ref<engine::TextLabel> Description;
    engine::Ref<engine::TextLabel> Details;
    ObjectList listForUnlok;
    ObjectList listForLok;
    engine::Ref<engine::TextLabel> MinimLevel;
    // Says what the locked card is missing: the level and the experience still to earn.
    engine::Ref<engine::TextLabel> lockedReason;

    // Redraws the card from the profile and returns whether it is locked.
    bool SetDetails();

    static void Describe(engine::Description<RaceTypeController>& d);

protected:
    void FirstFrame() override { SetDetails(); }

private:
    void Refresh() { SetDetails(); }
};

}  // namespace game
