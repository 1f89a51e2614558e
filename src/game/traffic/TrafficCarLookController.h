#pragma once
// What a waypoint traffic car shows of its driving: wheel models that follow their wheels'
// poses (steer, spin, suspension) and brake lights lit while the car brakes.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TraffikKarKontroller;

class TrafficCarLookController : public engine::Behaviour {
public:
    engine::Ref<TraffikKarKontroller> car;  // the one on this object unless set
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::SceneObject>> wheelModels;  // one per wheel, same order
    std::vector<engine::Ref<engine::SceneObject>> brakeLights;

    static void Describe(engine::Description<TrafficCarLookController>& d);

protected:
    void LatePerFrame() override;

private:
    bool lit_ = true;  // so the first frame sets the lamps whatever the scene left them at
};

}  // namespace game
