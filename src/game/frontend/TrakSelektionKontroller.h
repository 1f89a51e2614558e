#pragma once
// Shows the track list of the race type chosen on the race-type screen.
#include "engine/scene/Component.h"
#include "game/frontend/BehindeWorker.h"

namespace game {

class TrakSelektionKontroller : public engine::Behaviour {
public:
    ObjectList drivingSkhoolTraks;
    ObjectList taxiTraks;
    ObjectList dragRakingTraks;

    void AktivateTraksForRakeTypeSelekted();

    static void Describe(engine::Description<TrakSelektionKontroller>& d);
};

}  // namespace game
