#pragma once
// Sound through OpenAL Soft: the loudest playing AudioSources for the listener (up to the
// world's voice budget) each get a voice, placed in 3D with distance fall-off and Doppler,
// mixed at the player's master, music and effects volumes under the listener volume (which a
// pause mutes). Inside a vehicle the effects pass through a low-pass filter. A loopback device
// renders the same mix into memory for tests and recordings.
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace app {

class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The default audio device. False, with the reason, when there is none: the output stays
    // silent then.
    bool Open(std::string* error);
    // A device that plays nothing by itself: Render pulls the mix, stereo floats at kSampleRate.
    bool OpenLoopback(std::string* error);
    void Close();
    bool IsOpen() const;
    // Once a frame, on the main thread: hands the mixer what is playing now.
    void Update(engine::World& world);
    // Loopback only: mixes `frames` stereo frames of what plays into `out` (left, right, ...).
    void Render(float* out, int frames);
    // Sources that hold a voice now.
    int VoiceCount() const;
    // Whether inside sounds go through a real low-pass filter (else they are only quieter).
    bool HasLowPass() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace app
