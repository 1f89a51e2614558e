#pragma once
// Exhaust flames while the player holds nitrous: flame effects whose length follows the speed,
// flame lights that widen, an animator flag, and a flame sound when they start. Released, the
// flames stop after a delay and the lights go out at once.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioSource;
class Light;
class VisualEffect;
}  // namespace engine

namespace vehiclekit {
class VehicleController;
}

namespace game {

class ExhaustController : public engine::Behaviour {
public:
    float boostInput = 0;  // 0 to 1, written every frame by the controls
    std::vector<engine::Ref<engine::VisualEffect>> vfx_exhaustFlames;
    std::vector<engine::Ref<engine::Light>> vfx_exhaustFlamesLight;
    float exhaustFlameLightningSpeed = 0;
    float exhaustFlameLightningRange = 0;
    float endBoostFlameTiming = 0;
    float flameMaxLength = 0;
    float flameMaxLengthAtSpeed = 0;
    float flameLength = 0;

    void SetFlames(bool value);
    void WaitFunc(float seconds, std::function<void()> action);
    bool FlamePlaying() const { return isFlamePlaying; }
    engine::AudioSource* FlameSource() const { return flameSource.Get(); }
    // The per-frame step, for tests and the benchmark.
    void Step();

    static void Describe(engine::Description<ExhaustController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override { Step(); }

private:
    engine::Ref<engine::AudioSource> flameSource;
    bool isFlamePlaying = false;
    bool stopPending_ = false;
    int stopRun_ = 0;  // timed actions cannot be cancelled: a stop fires only for its own run
    engine::Ref<vehiclekit::VehicleController> veh;
    engine::Ref<engine::Animator> animator;
};

}  // namespace game
