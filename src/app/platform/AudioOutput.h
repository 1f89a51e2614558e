#pragma once
// Sound through SDL's audio device: every playing AudioSource is mixed with its volume, the
// listener volume and its distance falloff. Clips are made procedurally from their names (music,
// engine hum, horn, flame, click), so the game ships no sound files yet.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace app {

using ClipSamples = std::vector<float>;  // mono at kSampleRate

class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // False (and silent from then on) when there is no audio device.
    bool Open(std::string* error);
    void Close();
    bool IsOpen() const { return device_ != 0; }
    // Once a frame, on the main thread: hands the mixer what is playing now.
    void Update(engine::World& world);
    int VoiceCount() const { return static_cast<int>(voices_.size()); }

    // The samples of a named clip, made on first use.
    std::shared_ptr<const ClipSamples> Clip(const std::string& name);

    // Mixes `frames` stereo frames of what is playing into `out` (also used by tests).
    void Mix(float* out, int frames);

private:
    struct Voice {
        engine::Ref<engine::AudioSource> source;
        std::shared_ptr<const ClipSamples> samples;
        double position = 0;  // in samples
        float gain = 0, pan = 0, pitch = 1;
        bool loop = false, playing = false;
        unsigned playCount = 0;
    };
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    std::map<const engine::AudioSource*, Voice> voices_;
    std::map<std::string, std::shared_ptr<const ClipSamples>> clips_;
};

// Makes the samples of a clip from its name: names with "music" play a short looping tune,
// "engine" a low hum, "horn" a two-tone horn, "flame"/"exhaust"/"nitro" a rush of noise, and
// anything else a short chime.
ClipSamples MakeClip(const std::string& name, int sampleRate);

}  // namespace app
