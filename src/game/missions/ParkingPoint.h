#pragma once
// One trigger point: a corner of a parking bay, or a taxi pick-up or drop-off point.
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace game {

class parkingDestinationController;

class ParkingPoint : public engine::Behaviour {
public:
    int ppNumber = 0;  // which corner of its bay, 1 to 4
    bool isTouched = false;
    engine::Ref<parkingDestinationController> ppc;
    bool isTaxiPointer = false;
    TaxiMissionLocation locationType = TaxiMissionLocation::NotArrived;

    static void Describe(engine::Description<ParkingPoint>& d);

protected:
    void FirstFrame() override { isTouched = false; }
    void TriggerEnter(engine::Collider& other) override { Report(other, true); }
    void TriggerLeave(engine::Collider& other) override { Report(other, false); }

private:
    void Report(engine::Collider& other, bool touched);
};

}  // namespace game
