#pragma once
// The tuning parts fitted to one vehicle, in fitting order, and what they do to its driving
// values. Every application computes the values from the vehicle's untuned values and the
// parts, so fitting parts one after another never adds a part twice. The vehicle keeps its
// parts' data, so the copy a level makes of it still knows them after the menu's part objects
// are gone.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/vehicle/TunedValues.h"

namespace engine {
class RigidBody;
}
namespace vehiclekit {
class VehicleController;
}

namespace game {

class TuningOptionController;

class TuningOptionCarManagerController : public engine::Behaviour {
public:
    using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

    ObjectList optiuniDeTuning;   // the fitted parts: objects carrying a TuningOptionController
    ObjectList exhaustInstances;  // removed at each application
    engine::Ref<vehiclekit::VehicleController> carController;
    engine::Ref<engine::RigidBody> carRigidbody;

    // The fitted parts' data, in list order, taken at each application while their objects
    // are there.
    std::vector<TuningPart> fittedParts;
    // The values before any part, taken at the first application.
    bool hasUntunedValues = false;
    DrivingValues untuned;

    void SetOptionsOnCar();
    // Whether a part with this id is fitted.
    bool HasOption(int id) const;
    // The fitted parts' ids, in order.
    std::vector<int> FittedIds() const;
    TuningOptionController* OptionAt(size_t index) const;

    static void Describe(engine::Description<TuningOptionCarManagerController>& d);

protected:
    void FirstFrame() override;

private:
    void TakeParts();
    DrivingValues CurrentValues() const;
    void Apply(const DrivingValues& v);
    // The parts as the car drives them: the objects' data while every object is there, the
    // kept data once they are gone.
    const std::vector<TuningPart>& Parts();
};

// A part object's data as a car keeps it.
TuningPart PartOf(const TuningOptionController& o);

}  // namespace game
