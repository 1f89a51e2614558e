#pragma once
// The race-type carousel: exactly one card shows; the arrows walk through them, wrapping round,
// and the select button hands the shown card's race type to the game manager.
#include <vector>

#include "engine/scene/Component.h"
#include "game/frontend/BehindeWorker.h"
#include "game/frontend/RaceTypeController.h"

namespace game {

class RaceTypeSelectorController : public engine::Behaviour {
public:
    std::vector<engine::Ref<RaceTypeController>> rct;  // the cards in carousel order
    int currentActiveRaceType = 0;
    ObjectList listForUnlok;  // the screen's objects while the shown card is unlocked
    ObjectList listForLok;    // ... and while it is locked

    void ActivateRaceType(bool isNextRaceType);
    void SetSelektedRakeType();

    static void Describe(engine::Description<RaceTypeSelectorController>& d);

protected:
    void FirstFrame() override;

private:
    void ShowCard();
};

}  // namespace game
