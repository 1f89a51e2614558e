#pragma once
// A taxi stand of the free city: a passenger waits there for a taxi (taxis get no parking
// quests). Driving a taxi into the stand's trigger takes the passenger aboard and puts the
// stand's fare on the meter; the passenger names one of the town's destinations, where the drop-off
// marker shows and the car's pointer points. Stopping there lets the passenger out and opens the
// taxi fare's finish modal with the stand's fare, which gives the wheel back when it is answered.
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TaxiClientDestinationController;

class TaxiQuestController : public engine::Behaviour {
public:
    int fare = 0;                             // the cash the fare pays, shown in the finish modal
    engine::Ref<engine::SceneObject> client;  // the passenger waiting at the stand
    engine::Ref<TaxiClientDestinationController> destinations;
    int destinationIndex = 0;                  // the passenger's destination in that list
    engine::Ref<engine::SceneObject> dropOff;  // the marker placed on the destination
    // The passenger standing at the destination once out; the stand's child "Arrived".
    engine::Ref<engine::SceneObject> arrived;
    float arriveRadius = 4;  // m from the destination, on the ground
    float arriveSpeed = 5;   // km/h: the taxi has to stop there, not drive through

    bool Running() const { return running_; }
    // The destination the passenger asks for, if the list has it.
    engine::SceneObject* Destination() const;

    static void Describe(engine::Description<TaxiQuestController>& d);

protected:
    void PerFrame() override;
    void TriggerEnter(engine::Collider& other) override;

private:
    void TakePassenger();
    void LetPassengerOut();

    bool running_ = false;
};

}  // namespace game
