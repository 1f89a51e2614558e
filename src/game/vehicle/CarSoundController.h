#pragma once
// What a drivable vehicle sounds like: the engine's recorded loops nearest its speed, faded
// into each other and pitched to it, louder under load than on the overrun; the limiter at the
// cut; the turbo's whistle with the boost and its blow-off on lifting (when the record asks for
// one); a gear change; the tyres squealing and skidding with their slip; knocks by how hard the
// body was hit; the suspension bottoming out; and the indicator relay with its lamps.
//
// The kind of engine comes from the vehicle's data unless `engineKind` names one: a diesel
// record is the diesel, a drag-racing car the sports engine, a big torque (300 N·m and more) the
// large petrol, anything else the small petrol.
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}
namespace vehiclekit {
class VehicleController;
}

namespace game {

class CarDetailController;

// The engine loops, by rising speed, and how much of each to hear at an engine speed.
struct EngineLoopMix {
    static constexpr int kLoops = 4;  // idle, low, mid, high
    std::array<float, kLoops> gain{};
    std::array<float, kLoops> pitch{};
};
// `recorded` are the engine speeds the loops were recorded at, rising.
EngineLoopMix MixEngineLoops(const std::array<float, EngineLoopMix::kLoops>& recorded, float rpm);

// The kind of engine sound for a vehicle's data (see above).
std::string ChooseEngineKind(const vehiclekit::VehicleController& car,
                             const CarDetailController* record);

class CarSoundController : public engine::Behaviour {
public:
    std::string
        engineKind;    // "small_petrol", "large_petrol", "diesel_taxi", "sports"; empty: chosen
    float volume = 1;  // of every sound of the vehicle
    float minDistance = 6;    // metres heard at full volume
    float maxDistance = 70;   // metres beyond which nothing is heard
    float squealSlip = 2.5f;  // m/s of sideways slide at which the tyres start to squeal
    float skidSlip = 3.0f;    // m/s of a tyre sliding along its heading at which it skids
    float lightKnock = 2.0f;  // m/s of velocity lost in one step: a light knock
    float heavyKnock = 7.0f;  // m/s: a heavy one

    const std::string& EngineKind() const { return kind_; }

    static void Describe(engine::Description<CarSoundController>& d);

protected:
    void FirstFrame() override;
    void PerPhysicsStep() override;
    void PerFrame() override;

private:
    engine::AudioSource* Make(const std::string& name, const std::string& clip, bool loop);
    void Engine(const vehiclekit::VehicleController& car, float dt);
    void Tyres(const vehiclekit::VehicleController& car);
    void Indicators();

    engine::Ref<vehiclekit::VehicleController> car_;
    engine::Ref<CarDetailController> record_;
    std::string kind_;
    std::array<engine::Ref<engine::AudioSource>, EngineLoopMix::kLoops> loops_;
    std::array<float, EngineLoopMix::kLoops> recorded_{};
    engine::Ref<engine::AudioSource> limiter_, whistle_, blowOff_, gear_, squeal_, skid_;
    engine::Ref<engine::AudioSource> impactLight_, impactHeavy_, knock_, tick_;
    bool blowOffWanted_ = false;
    int lastGear_ = -1;
    bool lastReverse_ = false;
    float lastThrottle_ = 0;
    float limiterHold_ = 0;
    engine::Vec3 lastVelocity_{0, 0, 0};
    bool haveVelocity_ = false;
    float knockCooldown_ = 0;  // steps
    std::array<float, 4> lastExtension_{};
    bool lastLeftLamp_ = false, lastRightLamp_ = false;
    float suspensionCooldown_ = 0;
};

}  // namespace game
