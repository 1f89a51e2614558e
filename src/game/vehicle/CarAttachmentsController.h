#pragma once
// Two direction pointers on the vehicle, one above it and one in the cabin, that aim at a
// destination while a parking quest runs.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class CarAttachmentsController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> directionPointer;
    engine::Ref<engine::SceneObject> inCarDirectionPointer;
    engine::Ref<engine::SceneObject> directionToPoint;

    void StartPointing(engine::SceneObject* parkLocation);
    void StopPointing();
    bool Pointing() const { return startToPoint; }

    static void Describe(engine::Description<CarAttachmentsController>& d);

protected:
    void PerFrame() override;

private:
    bool startToPoint = false;
};

}  // namespace game
