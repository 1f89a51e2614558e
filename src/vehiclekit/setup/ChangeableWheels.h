#pragma once
// The wheels the garage can fit: an indexed list of wheel template objects, placed once in a
// scene.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace vehiclekit {

class ChangeableWheels : public engine::Component {
public:
    static engine::Ref<ChangeableWheels> instance;

    std::vector<engine::Ref<engine::SceneObject>> wheels;  // wheel templates, by index

    // The registry of `world`, or nullptr when its scenes have none.
    static ChangeableWheels* Find(engine::World& world);
    int Count() const { return int(wheels.size()); }
    // The template at `index`; nullptr when out of range or gone.
    engine::SceneObject* Wheel(int index) const;

    static void Describe(engine::Description<ChangeableWheels>& d) {
        d.Field("wheels", &ChangeableWheels::wheels);
    }

protected:
    void Created() override;
};

}  // namespace vehiclekit
