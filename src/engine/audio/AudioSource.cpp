/*
 * Tracks each source's place in its clip as a plain number moved on once per frame, and works out
 * how loudly distance lets it be heard. Play and Stop only change state; the per-frame step wraps
 * or ends a clip once AudioSystem knows its length. The listener's pose is looked up afresh on
 * each call.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace engine {

void AudioSource::Created() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::Play() {
    playing_ = true;
    time_ = 0;
    ++plays_;
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::PerFrame() {
    if (!playing_) return;
    AudioSystem& audio = GetWorld().Service<AudioSystem>();
    if (audio.paused) return;
    // Sound runs on real time: a paused game still plays its menu music.
    time_ += static_cast<float>(GetWorld().GetTime().unscaledDeltaTime) * std::max(pitch, 0.0f);
    // An unknown clip has length 0, so it runs on, looped or not, until Stop.
    float length = audio.ClipLength(clip);
    if (length <= 0 || time_ < length) return;
    if (loop)
        time_ = std::fmod(time_, length);
    else
        Stop();
}

float AudioSource::DistanceGain(Vec3 listener) const {
    float blend = Clamp01(spatialBlend);
    if (blend <= 0) return 1;
    float d = glm::length(GetTransform().Position() - listener);
    float lo = std::max(minDistance, 0.0f), hi = std::max(maxDistance, lo);
    // With limits 1 and 5, d = 2 gives 0.75, and a blend of 0.5 raises the result to 0.875. Equal
    // limits are settled by the first two cases, before the division.
    float positioned = d <= lo ? 1.0f : d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo);
    return 1 - blend + blend * positioned;
}

ListenerPose FindListener(const World& world) {
    const Transform* t = nullptr;
    if (AudioListener* l = world.FindComponent<AudioListener>())
        t = &l->GetTransform();
    else if (Camera* c = Camera::Main(world))
        t = &c->GetTransform();
    if (!t) return {};
    return {t->Position(), t->Forward(), t->Up()};
}

Vec3 ListenerPosition(const World& world) {
    return FindListener(world).position;
}

DS_REGISTER_COMPONENT(AudioSource);

}  // namespace engine
