/*
 * Gives a traffic car an engine loop whose pitch and volume follow its speed. The speed is
 * measured from how far the transform moved between frames, so the driving code is not asked.
 * FirstFrame finds or makes the source and notes the starting position that PerFrame measures
 * from.
 */
#include "game/traffic/TrafficCarSoundController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/view/VehicleAudio.h"

namespace game {

void TrafficCarSoundController::FirstFrame() {
    lastPosition_ = GetTransform().Position();
    const std::string name = "Engine";
    if (engine::SceneObject* had = Object().FindChild(name))
        engine_ = had->GetComponent<engine::AudioSource>();
    if (!engine_) {
        vehiclekit::VehicleSound sound;
        sound.name = name;
        sound.clip = "engine_" + engineKind + "_low";
        // Silent until PerFrame sets the volume.
        sound.volume = 0;
        sound.minDistance = minDistance;
        sound.maxDistance = maxDistance;
        sound.loop = true;
        sound.play = true;
        engine_ = &vehiclekit::CreateVehicleSound(Object(), sound);
    }
}

void TrafficCarSoundController::PerFrame() {
    engine::AudioSource* s = engine_.Get();
    if (!s) return;
    const float dt = float(GetWorld().GetTime().deltaTime);
    const engine::Vec3 p = GetTransform().Position();
    // A frame with no elapsed time would divide by zero; the last smoothed speed is kept instead.
    if (dt > 0) {
        const float now = glm::length(p - lastPosition_) / dt;
        // A jump (a car put back at its start) is no speed.
        if (now < 60) speed_ += (now - speed_) * std::min(1.0f, dt * 4);
    }
    lastPosition_ = p;
    // Full at speed 14. At 7 the share is 0.5, which gives pitch 0.85 and 0.775 of the set volume.
    const float share = std::clamp(speed_ / 14.0f, 0.0f, 1.0f);
    s->pitch = 0.5f + 0.7f * share;
    s->volume = volume * (0.55f + 0.45f * share);
}

void TrafficCarSoundController::Describe(engine::Description<TrafficCarSoundController>& d) {
    d.Field("engineKind", &TrafficCarSoundController::engineKind)
        .Field("volume", &TrafficCarSoundController::volume)
        .Field("minDistance", &TrafficCarSoundController::minDistance)
        .Field("maxDistance", &TrafficCarSoundController::maxDistance);
}

DS_REGISTER_COMPONENT(TrafficCarSoundController);

}  // namespace game
