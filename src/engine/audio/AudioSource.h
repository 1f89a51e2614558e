#pragma once
// Plays a named clip. A 3D source is heard fully within its minimum distance, fading to nothing
// at its maximum; a 2D source (spatialBlend 0) is heard the same everywhere.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;  // 0 flat, 1 fully positioned
    float minDistance = 1;
    float maxDistance = 500;

    // Starts the clip from its beginning (again, if it was playing).
    void Play();
    void Stop();
    void SetVolume(float v) { volume = v; }
    bool IsPlaying() const { return playing_ && IsActiveAndEnabled(); }
    // Seconds into the clip.
    float PlaybackTime() const { return time_; }
    // Each Play counts, so the mixer can restart a clip that was played again.
    unsigned PlayCount() const { return plays_; }

    // 0 to 1: how loud the source is for a listener at `listener`, before its volume.
    float DistanceGain(Vec3 listener) const;

    static void Describe(Description<AudioSource>& d) {
        d.Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("pitch", &AudioSource::pitch)
            .Field("loop", &AudioSource::loop)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("mute", &AudioSource::mute)
            .Field("spatialBlend", &AudioSource::spatialBlend)
            .Field("minDistance", &AudioSource::minDistance)
            .Field("maxDistance", &AudioSource::maxDistance)
            .Operation("Play", &AudioSource::Play)
            .Operation("Stop", &AudioSource::Stop)
            .Operation("SetVolume", &AudioSource::SetVolume);
    }

protected:
    void Created() override;
    void PerFrame() override;

private:
    bool playing_ = false;
    float time_ = 0;
    unsigned plays_ = 0;
};

// Where sounds are heard from and which way the ears face: the first active AudioListener, else
// the main camera (the view the player sees), else the origin facing forward.
struct ListenerPose {
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
};
ListenerPose FindListener(const World& world);
Vec3 ListenerPosition(const World& world);

}  // namespace engine
