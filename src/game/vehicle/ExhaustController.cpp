/*
 * Drives nitrous flames from boostInput. Each frame Step decides whether they burn and how long
 * they are, then calls SetFlames, which may be called repeatedly: isFlamePlaying lets the start
 * run once and stopPending_ allows one delayed stop. That stop runs through WaitFunc and cannot be
 * withdrawn, so stopRun_ tells it whether it is still wanted. The vehicle is the scene's active
 * player vehicle, not one found on this object.
 */
#include "game/vehicle/ExhaustController.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/VisualEffect.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/setup/VehicleSettings.h"
#include "vehiclekit/view/VehicleAudio.h"

namespace game {

namespace {
// Null when the world has no manager or the manager has no active vehicle.
vehiclekit::VehicleController* ActiveVehicle(engine::World& world) {
    auto* m = vehiclekit::VehicleSceneManager::Find(world);
    return m ? m->activePlayerVehicle.Get() : nullptr;
}
}  // namespace

void ExhaustController::FirstFrame() {
    veh = ActiveVehicle(GetWorld());
    animator = GetComponent<engine::Animator>();
    // Effects start stopped, so nothing burns before the first press.
    for (auto& fx : vfx_exhaustFlames)
        if (fx) fx->SendEvent("OnStop");
    vehiclekit::VehicleSound sound;
    sound.name = "Exhaust Flame AudioSource";
    sound.minDistance = 10;
    sound.maxDistance = 25;
    sound.volume = 1;
    const auto& clips = vehiclekit::VehicleSettings::Of(GetWorld()).exhaustFlameClips;
    // Settings without a flame clip leave the source silent rather than fail the vehicle.
    if (!clips.empty()) sound.clip = clips.front();
    flameSource = &vehiclekit::CreateVehicleSound(Object(), sound);
}

void ExhaustController::Step() {
    // Asked again each frame until there is one, as the player's vehicle may be chosen after
    // FirstFrame.
    if (!veh) veh = ActiveVehicle(GetWorld());
    const vehiclekit::VehicleController* car = veh.Get();
    if (boostInput > 0.1f && car && car->NoS > 5) {
        // Lengths below the limit are negative and grow with speed: with flameMaxLengthAtSpeed at
        // 100, a speed of 50 gives -1.5. From the limit on, flameMaxLength is used as it stands.
        flameLength = car->speed < flameMaxLengthAtSpeed ? car->speed * -3 / flameMaxLengthAtSpeed
                                                         : flameMaxLength;
        for (auto& fx : vfx_exhaustFlames)
            if (fx) fx->SetFloat("Nos Length", flameLength);
        SetFlames(true);
        return;
    }
    if (boostInput == 0) SetFlames(false);
}

void ExhaustController::SetFlames(bool value) {
    if (value) {
        // A new press before the delay ran out keeps the flames: the pending stop is dropped.
        if (stopPending_) {
            stopPending_ = false;
            // The waiting action compares its own run with this counter. Press after stop 1 and
            // the count is 2, so the timer for 1 does nothing; the next release schedules run 3.
            ++stopRun_;
        }
        if (!vfx_exhaustFlames.empty() && !isFlamePlaying) {
            isFlamePlaying = true;
            if (animator) animator->SetBool("NitrousActive", true);
            for (auto& fx : vfx_exhaustFlames) {
                if (!fx) continue;
                fx->SetFloat("Nos Length", flameLength);
                fx->SendEvent("OnPlay");
            }
            if (flameSource) flameSource->Play();
        }
        const float dt = float(GetWorld().GetTime().deltaTime);
        // At exhaustFlameLightningSpeed 50 a light widens by 5 a second until it reaches its
        // range.
        for (auto& light : vfx_exhaustFlamesLight)
            if (light && light->range < exhaustFlameLightningRange)
                light->range += exhaustFlameLightningSpeed * 0.1f * dt;
        return;
    }
    // One stop pending at a time, however many frames the control stays released.
    if (!vfx_exhaustFlames.empty() && isFlamePlaying && !stopPending_) {
        // Held as a Ref so the delayed action can see that the controller has gone and return.
        engine::Ref<ExhaustController> self = this;
        stopPending_ = true;
        const int run = ++stopRun_;
        WaitFunc(endBoostFlameTiming, [self, run] {
            if (!self || self->stopRun_ != run) return;
            self->stopPending_ = false;
            self->isFlamePlaying = false;
            if (self->animator) self->animator->SetBool("NitrousActive", false);
            for (auto& fx : self->vfx_exhaustFlames)
                if (fx) fx->SendEvent("OnStop");
        });
    }
    for (auto& light : vfx_exhaustFlamesLight)
        if (light) light->range = 0;
}

void ExhaustController::WaitFunc(float seconds, std::function<void()> action) {
    RunAfter(seconds, std::move(action));
}

void ExhaustController::Describe(engine::Description<ExhaustController>& d) {
    using T = ExhaustController;
    d.Field("boostInput", &T::boostInput)
        .Field("vfx_exhaustFlames", &T::vfx_exhaustFlames)
        .Field("vfx_exhaustFlamesLight", &T::vfx_exhaustFlamesLight)
        .Field("exhaustFlameLightningSpeed", &T::exhaustFlameLightningSpeed)
        .Field("exhaustFlameLightningRange", &T::exhaustFlameLightningRange)
        .Field("endBoostFlameTiming", &T::endBoostFlameTiming)
        .Field("flameMaxLength", &T::flameMaxLength)
        .Field("flameMaxLengthAtSpeed", &T::flameMaxLengthAtSpeed)
        .Field("flameLength", &T::flameLength)
        .Operation("SetFlames", &T::SetFlames);
}

DS_REGISTER_COMPONENT(ExhaustController);

}  // namespace game
