#pragma once
// A track card of the menu. It also carries the mission's identity and rewards to the level.
#include "engine/Component.h"

namespace game {

class TrakKontroller : public engine::Behaviour {
public:
    int rakeTrakId = 0;

    // Redraws the card's rewards and lock state.
    void SetDetails();

    static void Describe(engine::Description<TrakKontroller>& d);
};

}  // namespace game
