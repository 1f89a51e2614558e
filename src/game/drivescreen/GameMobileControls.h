#pragma once
// The package's on-screen driving controls with the game's additions: the camera change with a
// blink (a full-screen overlay darkens, the camera switches half a second later and the
// first-person objects of the vehicle and of the controls follow), the nitrous input handed to
// the vehicle's exhaust flames and the full-screen nitrous effect.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "vehiclekit/control/MobileControls.h"

namespace game {

class GraphicEffectsController;

class GameMobileControls : public vehiclekit::MobileControls {
public:
    std::vector<engine::Ref<engine::SceneObject>> HideFps;        // hidden in first person
    std::vector<engine::Ref<engine::SceneObject>> HideFpsGauges;  // hidden at every change
    float eyesOpacity = 0;
    float eyseSpeed = 0.2f;  // opacity per second
    engine::Ref<engine::Image> eyes;
    bool closeEyes = false;

    void ChangeCamera();
    void SetEyes(bool value);

    static void Describe(engine::Description<GameMobileControls>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    void Blink(float dt);
    void FeedEffects();
    engine::Ref<GraphicEffectsController> graphics_;
};

}  // namespace game
