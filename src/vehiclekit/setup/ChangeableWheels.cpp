/*
 * Keeps one wheel registry in a static reference and checks its world before handing it out,
 * searching the asking world when the check fails.
 */
#include "vehiclekit/setup/ChangeableWheels.h"

#include "engine/scene/World.h"

namespace vehiclekit {

using namespace engine;

Ref<ChangeableWheels> ChangeableWheels::instance;

void ChangeableWheels::Created() {
    // A second registry in the same world leaves the first in place.
    if (!instance || &instance->GetWorld() != &GetWorld()) instance = this;
}

ChangeableWheels* ChangeableWheels::Find(World& world) {
    if (ChangeableWheels* c = instance.Get(); c && &c->GetWorld() == &world) return c;
    ChangeableWheels* found = world.FindComponent<ChangeableWheels>(true);
    if (found) instance = found;
    return found;
}

SceneObject* ChangeableWheels::Wheel(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return wheels[size_t(index)].Get();
}

DS_REGISTER_COMPONENT(ChangeableWheels);

}  // namespace vehiclekit
