#pragma once
// The on-screen dashboard's taxi trip: the fare of the player's taxi, copied from its in-car
// label every frame; switched off for good when the player drives anything but a taxi.
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextLabel.h"

namespace game {

class TaxiTripDisplay : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> taxiTrip;
    engine::Ref<engine::TextLabel> tripPrice;

    static void Describe(engine::Description<TaxiTripDisplay>& d);

protected:
    void PerFrame() override;
};

}  // namespace game
