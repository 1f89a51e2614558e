#pragma once
// The tuning parts fitted to one vehicle, in fitting order, and what they do to its driving
// values. Every application starts from the vehicle's untuned values, so fitting parts one after
// another never adds a part twice. The vehicle carries copies of its parts' data, so the copy a
// level makes of it still knows them after the menu's part objects are gone.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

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

    // Copies of the fitted parts under the vehicle itself (inactive), in list order.
    ObjectList keptOptions;

    // The values before any part, taken at the first application.
    bool hasUntunedValues = false;
    float untunedTorque = 0;
    float untunedMass = 0;
    float untunedHeatRate = 1;
    bool untunedTurbo = false;
    std::vector<float> untunedSuspension;  // per wheel, in the controller's wheel order
    float untunedStartSize = 25;
    float untunedEmissionRate = 25;

    void SetOptionsOnCar();
    // The fitted parts whose objects are gone are read from the kept copies instead.
    void RestoreKeptOptions();
    // Whether a part with this id is fitted.
    bool HasOption(int id) const;
    TuningOptionController* OptionAt(size_t index) const;

    static void Describe(engine::Description<TuningOptionCarManagerController>& d);

protected:
    void FirstFrame() override;

private:
    void TakeParts();
    void TakeUntunedValues();
    void PutBackUntunedValues();
    void KeepOptionCopies();
};

}  // namespace game
