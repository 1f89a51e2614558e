#pragma once
// The level's two full-screen effects, nitrous and hyper speed, faded in and out by their flags.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class GraphicEffectsController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> HyperSpeedEffect;  // carries a post-effect volume
    engine::Ref<engine::SceneObject> NitrousEffect;     // the same
    float interpSpeed = 5;                              // weight per second, at most 1 a frame
    bool isNitrous = false;
    bool isHyperSpeed = false;

    float Interp() const { return interp; }
    void Step(float dt);

    static void Describe(engine::Description<GraphicEffectsController>& d);

protected:
    void FirstFrame() override { startInterp = false; }
    void PerFrame() override;

private:
    void Fade(bool on, engine::SceneObject* effect, float step);
    bool startInterp = false;
    float interp = 0;
};

}  // namespace game
