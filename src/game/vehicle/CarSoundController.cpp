/*
 * Plays a vehicle's sounds by reading its controller and optional record. FirstFrame picks the
 * engine kind, gathers the sources and takes the first readings of gear and reverse; after that
 * the step methods only adjust volume and pitch or start one-shots. PerFrame covers engine, tyres
 * and indicators, while PerPhysicsStep finds knocks from what changed within one fixed step. Loops
 * keep playing and are silenced by volume alone. Events are found by comparing with the reading
 * kept from the step before, so each reading is stored after its comparison.
 */
#include "game/vehicle/CarSoundController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/view/VehicleAudio.h"

namespace game {

namespace {

constexpr const char* kLoopNames[EngineLoopMix::kLoops] = {"idle", "low", "mid", "high"};
constexpr float kHalfPi = 1.5707963f;

// The recording speeds of the loops when the sound list does not say.
std::array<float, EngineLoopMix::kLoops> DefaultRecorded(const std::string& kind) {
    if (kind == "diesel_taxi") return {750, 1800, 3000, 4200};
    return {850, 2000, 3800, 6000};
}

// Where x lies between the two ends, as a share from 0 to 1: 5.25 between 3 and 7.5 gives 0.5. The
// least width of 0.001 keeps equal ends from dividing by zero.
float Ramp(float x, float from, float to) {
    return std::clamp((x - from) / std::max(to - from, 1e-3f), 0.0f, 1.0f);
}

}  // namespace

// At most two neighbouring loops sound at once. With loops recorded at 850, 2000, 3800 and 6000,
// an engine at 2900 is halfway between the second and third: t is 0.5, both gains are about 0.71,
// and their pitches are 1.45 and 0.76.
EngineLoopMix MixEngineLoops(const std::array<float, EngineLoopMix::kLoops>& recorded, float rpm) {
    EngineLoopMix mix;
    const int last = EngineLoopMix::kLoops - 1;
    // Every loop gets a pitch, even those with no gain. The floor of 1 keeps a recorded speed of
    // zero from dividing.
    for (int i = 0; i <= last; ++i)
        mix.pitch[size_t(i)] = std::clamp(rpm / std::max(recorded[size_t(i)], 1.0f), 0.5f, 2.5f);
    if (rpm <= recorded[0]) {
        mix.gain[0] = 1;
        return mix;
    }
    if (rpm >= recorded[size_t(last)]) {
        mix.gain[size_t(last)] = 1;
        return mix;
    }
    // The two returns above leave rpm strictly between the first and last speeds, so the search
    // ends before i + 1 can pass the last loop.
    int i = 0;
    while (rpm > recorded[size_t(i + 1)]) ++i;
    // Equal power across the pair, so the engine does not dip between two recordings.
    const float t = Ramp(rpm, recorded[size_t(i)], recorded[size_t(i + 1)]);
    mix.gain[size_t(i)] = std::cos(t * kHalfPi);
    mix.gain[size_t(i + 1)] = std::sin(t * kHalfPi);
    return mix;
}

std::string ChooseEngineKind(const vehiclekit::VehicleController& car,
                             const CarDetailController* record) {
    if (record && record->isDiesel) return "diesel_taxi";
    if (record && record->canBeUsedInDragRacing) return "sports";
    return car.engineTorque >= 300 ? "large_petrol" : "small_petrol";
}

// Hands back a loop already playing at volume 0, or a one-shot at the vehicle's volume waiting for
// Play. The name is what finds an existing source, so each sound of a vehicle needs its own.
engine::AudioSource* CarSoundController::Make(const std::string& name, const std::string& clip,
                                              bool loop) {
    // A copy of a vehicle that already made its sounds (the garage's, copied into the level)
    // brings them along: take those over rather than play the vehicle twice.
    if (engine::SceneObject* had = Object().FindChild(name))
        if (auto* s = had->GetComponent<engine::AudioSource>()) {
            s->clip = clip;
            s->loop = loop;
            s->volume = loop ? 0 : volume;
            if (loop && !s->IsPlaying()) s->Play();
            return s;
        }
    vehiclekit::VehicleSound sound;
    sound.name = name;
    sound.clip = clip;
    sound.volume = loop ? 0 : volume;
    sound.minDistance = minDistance;
    sound.maxDistance = maxDistance;
    sound.loop = loop;
    sound.play = loop;  // loops run silently until they are wanted, so they never start late
    return &vehiclekit::CreateVehicleSound(Object(), sound);
}

void CarSoundController::FirstFrame() {
    car_ = GetComponent<vehiclekit::VehicleController>();
    record_ = GetComponent<CarDetailController>();
    const vehiclekit::VehicleController* car = car_.Get();
    if (!car) return;
    kind_ = engineKind.empty() ? ChooseEngineKind(*car, record_.Get()) : engineKind;
    const engine::AudioSystem& audio = GetWorld().Service<engine::AudioSystem>();
    recorded_ = DefaultRecorded(kind_);
    for (int i = 0; i < EngineLoopMix::kLoops; ++i) {
        const std::string clip = "engine_" + kind_ + "_" + kLoopNames[i];
        if (const engine::ClipInfo* info = audio.Info(clip); info && info->rpm > 0)
            recorded_[size_t(i)] = info->rpm;
        loops_[size_t(i)] = Make(std::string("Engine ") + kLoopNames[i], clip, true);
    }
    // A mix of listed and default speeds can come out of order, and MixEngineLoops needs them
    // rising.
    std::sort(recorded_.begin(), recorded_.end());
    limiter_ = Make("Engine limiter", "engine_" + kind_ + "_limiter", true);
    if (car->useTurbo) {
        whistle_ = Make("Turbo whistle", "turbo_whistle", true);
        // The record chooses the blow-off valve; a turbo car without a record has one.
        const CarDetailController* record = record_.Get();
        blowOffWanted_ = !record || !record->withoutTurboBov;
        if (blowOffWanted_) {
            std::string clip = "turbo_blowoff";
            // A numbered valve sound when the sound list has it, else the one every car shares.
            if (record && record->turboBov > 0) {
                std::string numbered = clip + "_" + std::to_string(record->turboBov);
                if (audio.Info(numbered)) clip = numbered;
            }
            blowOff_ = Make("Turbo blow-off", clip, false);
        }
    }
    gear_ = Make("Gear change", "gear_change", false);
    squeal_ = Make("Tyre squeal", "tyre_squeal", true);
    skid_ = Make("Skid", "skid", true);
    impactLight_ = Make("Impact light", "impact_light", false);
    impactHeavy_ = Make("Impact heavy", "impact_heavy", false);
    knock_ = Make("Suspension knock", "suspension_knock", false);
    if (record_) tick_ = Make("Indicator tick", "indicator_tick", false);
    // Starting from the present gear and direction keeps the first frame from playing a gear
    // change.
    lastGear_ = car->currentGear;
    lastReverse_ = car->reverse;
}

void CarSoundController::PerPhysicsStep() {
    const vehiclekit::VehicleController* car = car_.Get();
    if (!car) return;
    // Knocks by how much velocity one step took away: far beyond what tyres and brakes can do
    // in 1/50 s, it was something hit (the impulse of the contact over the vehicle's mass).
    if (const engine::RigidBody* body = car->Body()) {
        const engine::Vec3 v = body->Velocity();
        // haveVelocity_ skips the first step, when there is no earlier velocity and a vehicle
        // already moving would seem to have been hit.
        if (haveVelocity_ && knockCooldown_ <= 0) {
            const float change = glm::length(v - lastVelocity_);
            // The heavy limit is tested first because a change that reaches it passes the light
            // one too. With limits 2 and 7, a change of 5 m/s is a light knock.
            engine::AudioSource* hit = change >= heavyKnock   ? impactHeavy_.Get()
                                       : change >= lightKnock ? impactLight_.Get()
                                                              : nullptr;
            if (hit) {
                hit->volume = volume * std::clamp(0.4f + change / (2 * heavyKnock), 0.4f, 1.0f);
                hit->Play();
                // The count drops to 9 at the end of this same step, so the next knock can come
                // ten steps later at the earliest.
                knockCooldown_ = 10;
            }
        }
        knockCooldown_ = std::max(0.0f, knockCooldown_ - 1);
        lastVelocity_ = v;
        haveVelocity_ = true;
    }
    // The suspension bottoming out: a wheel pushed up fast over a kerb or a bump.
    const float dt = float(GetWorld().GetTime().fixedDeltaTime);
    suspensionCooldown_ = std::max(0.0f, suspensionCooldown_ - dt);
    size_t i = 0;
    for (const auto& ref : car->allWheels) {
        if (i >= lastExtension_.size()) break;
        const vehiclekit::VehicleWheel* w = ref.Get();
        const engine::WheelCollider* wc = w ? w->wheelCollider.Get() : nullptr;
        if (!wc) {
            // The slot is passed over too, so each wheel keeps the index of its place in the list.
            ++i;
            continue;
        }
        const float e = wc->Extension();
        // An extension falling from 0.20 to 0.17 in a 0.02 s step gives 1.5 per second, over the
        // 1.2 limit, and half volume.
        const float upSpeed = (lastExtension_[i] - e) / std::max(dt, 1e-4f);
        if (upSpeed > 1.2f && wc->IsGrounded() && suspensionCooldown_ <= 0 && knock_) {
            knock_->volume = volume * std::clamp(upSpeed / 3.0f, 0.3f, 1.0f);
            knock_->Play();
            suspensionCooldown_ = 0.25f;
        }
        lastExtension_[i] = e;
        ++i;
    }
}

void CarSoundController::Engine(const vehiclekit::VehicleController& car, float dt) {
    const bool running = car.engineRunning;
    const float rpm = car.engineRPM;
    // A stopped engine has no throttle and no load, which silences the loops whatever the rpm
    // still reads.
    const float throttle = running ? std::clamp(car.input.throttle, 0.0f, 1.0f) : 0.0f;
    // Under load the engine roars; on the overrun it is a murmur of itself.
    const float load = running ? 0.45f + 0.55f * throttle : 0.0f;
    const EngineLoopMix mix = MixEngineLoops(recorded_, rpm);
    for (size_t i = 0; i < loops_.size(); ++i)
        if (engine::AudioSource* s = loops_[i].Get()) {
            s->volume = volume * load * mix.gain[i];
            s->pitch = mix.pitch[i];
        }
    // At the cut the limiter stutters over the top loop for as long as the foot stays down.
    const bool atCut = running && throttle > 0.3f && rpm >= car.maxEngineRPM * 0.97f;
    // Each frame at the cut refills the hold, so the sound bridges dips shorter than 0.15 s. With
    // maxEngineRPM at 7000 the cut begins at 6790.
    limiterHold_ = atCut ? 0.15f : std::max(0.0f, limiterHold_ - dt);
    if (engine::AudioSource* s = limiter_.Get()) s->volume = limiterHold_ > 0 ? volume * 0.8f : 0;
    if (engine::AudioSource* s = whistle_.Get()) {
        // The floor of 1 avoids dividing by a maximum of zero. At half boost the squared share
        // gives an eighth of the volume and a pitch of 1.1.
        const float share = Ramp(car.turboBoost, 0, std::max(car.maxTurboBoost, 1.0f));
        s->volume = volume * 0.5f * share * share;
        s->pitch = 0.7f + 0.8f * share;
        // Lifting off with the turbo spun up dumps its pressure.
        if (engine::AudioSource* b = blowOff_.Get();
            b && lastThrottle_ > 0.5f && throttle < 0.15f && share > 0.3f) {
            // Sounds once per lift: lastThrottle_ takes the low value below, so the test fails on
            // the next frame.
            b->volume = volume * std::clamp(share, 0.5f, 1.0f);
            b->Play();
        }
    }
    if ((car.currentGear != lastGear_ || car.reverse != lastReverse_) && gear_) gear_->Play();
    lastGear_ = car.currentGear;
    lastReverse_ = car.reverse;
    lastThrottle_ = throttle;
}

// The worst wheel sets each sound, so one sliding tyre is heard in full and wheels off the ground
// add nothing.
void CarSoundController::Tyres(const vehiclekit::VehicleController& car) {
    float side = 0, along = 0;
    for (const auto& ref : car.allWheels) {
        const vehiclekit::VehicleWheel* w = ref.Get();
        const engine::WheelCollider* wc = w ? w->wheelCollider.Get() : nullptr;
        engine::WheelHit hit;
        if (!wc || !wc->GetGroundHit(hit)) continue;
        side = std::max(side, std::abs(hit.sidewaysSlip));
        along = std::max(along, std::abs(hit.forwardSlip));
    }
    if (engine::AudioSource* s = squeal_.Get()) {
        const float share = Ramp(side, squealSlip, squealSlip * 2.5f);
        s->volume = volume * 0.8f * share;
        s->pitch = 0.9f + 0.2f * share;
    }
    if (engine::AudioSource* s = skid_.Get())
        s->volume = volume * 0.8f * Ramp(along, skidSlip, skidSlip * 2.5f);
}

void CarSoundController::Indicators() {
    const CarDetailController* record = record_.Get();
    engine::AudioSource* tick = tick_.Get();
    if (!record || !tick) return;
    // The first lamp speaks for its whole side; an empty list or a lost lamp counts as dark.
    auto lit = [](const std::vector<engine::Ref<engine::SceneObject>>& lamps) {
        const engine::SceneObject* first = lamps.empty() ? nullptr : lamps.front().Get();
        return first && first->ActiveSelf();
    };
    const bool left = lit(record->semnalizareStanga), right = lit(record->semnalizareDreapta);
    // The relay clicks as the lamps go on and as they go off.
    if (left != lastLeftLamp_ || right != lastRightLamp_) tick->Play();
    lastLeftLamp_ = left;
    lastRightLamp_ = right;
}

void CarSoundController::PerFrame() {
    const vehiclekit::VehicleController* car = car_.Get();
    if (!car) return;
    // Unscaled time, so the limiter's hold lasts as long in real time when the game's time is
    // slowed.
    const float dt = float(GetWorld().GetTime().unscaledDeltaTime);
    Engine(*car, dt);
    Tyres(*car);
    Indicators();
}

void CarSoundController::Describe(engine::Description<CarSoundController>& d) {
    d.Field("engineKind", &CarSoundController::engineKind)
        .Field("volume", &CarSoundController::volume)
        .Field("minDistance", &CarSoundController::minDistance)
        .Field("maxDistance", &CarSoundController::maxDistance)
        .Field("squealSlip", &CarSoundController::squealSlip)
        .Field("skidSlip", &CarSoundController::skidSlip)
        .Field("lightKnock", &CarSoundController::lightKnock)
        .Field("heavyKnock", &CarSoundController::heavyKnock);
}

DS_REGISTER_COMPONENT(CarSoundController);

}  // namespace game
