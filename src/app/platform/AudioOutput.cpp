/*
 * Synthesises clips from their names and mixes the playing ones into SDL's audio stream. Update
 * copies the state of the world's sources into voices on the main thread, and SDL's audio thread
 * calls Callback, which has Mix turn those voices into stereo frames. The voices are shared by
 * both threads, so Update changes them under the device lock; the clip cache is used by the main
 * thread alone. Mix advances each voice's position itself between updates.
 */
#include "app/platform/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace app {

namespace {
constexpr float kTau = 6.2831853f;

// Only the name is lowered, so `part` must be given in lower case.
bool Has(const std::string& name, const char* part) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find(part) != std::string::npos;
}

// FNV-1a, so a name gives the same number, and therefore the same sound, on every run.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

float Envelope(float t, float length, float attack, float release) {
    float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    float r = release > 0 ? std::min(1.0f, (length - t) / release) : 1.0f;
    return std::max(0.0f, std::min(a, r));
}
}  // namespace

ClipSamples MakeClip(const std::string& name, int rate) {
    const float fr = static_cast<float>(rate);
    uint32_t h = Hash(name);
    ClipSamples out;
    // The first matching test wins, so a name with both "engine" and "music" in it gets the tune.
    if (Has(name, "music") || Has(name, "track") || Has(name, "song")) {
        // Eight bars of a pentatonic tune over a bass note; the name picks the key and the notes.
        static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
        const float beat = 0.25f, length = 8.0f;
        out.resize(static_cast<size_t>(length * fr));
        // Zero to six semitones above 220 Hz, so the key lies between 220 and about 311 Hz.
        float root = 220.0f * std::pow(2.0f, static_cast<float>(h % 7) / 12.0f);
        uint32_t seq = h;
        int steps = static_cast<int>(length / beat);
        for (int s = 0; s < steps; ++s) {
            seq = seq * 1664525u + 1013904223u;
            // The note comes from the top bits because the low bits of this kind of generator
            // repeat after a few steps.
            float f = root * std::pow(2.0f, static_cast<float>(scale[(seq >> 24) % 8]) / 12.0f);
            // The bass holds for eight steps, two seconds, then moves up a fifth for the next
            // eight.
            float bass = root * 0.5f * ((s / 8) % 2 ? 1.5f : 1.0f);
            size_t begin = static_cast<size_t>(static_cast<float>(s) * beat * fr);
            size_t count = static_cast<size_t>(beat * fr);
            for (size_t i = 0; i < count && begin + i < out.size(); ++i) {
                float t = static_cast<float>(i) / fr;
                float tone = std::sin(kTau * f * t) * 0.22f * Envelope(t, beat, 0.01f, 0.15f);
                // Bass time runs from the start of the clip, not of the step, so a held note does
                // not jump in phase at each beat.
                float low = std::sin(kTau * bass * (static_cast<float>(begin + i) / fr)) * 0.12f;
                out[begin + i] = tone + low;
            }
        }
        return out;
    }
    if (Has(name, "engine") || Has(name, "motor")) {
        out.resize(
            static_cast<size_t>(fr));  // one second; loops seamlessly at 60 Hz and its partials
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / fr;
            out[i] = 0.25f * std::sin(kTau * 60 * t) + 0.12f * std::sin(kTau * 120 * t) +
                     0.06f * std::sin(kTau * 180 * t);
        }
        return out;
    }
    if (Has(name, "horn")) {
        const float length = 0.6f;
        out.resize(static_cast<size_t>(length * fr));
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / fr;
            // Two square waves add up to -2, 0 or 2, so the horn peaks at 0.24.
            float sq = (std::sin(kTau * 400 * t) > 0 ? 1.0f : -1.0f) +
                       (std::sin(kTau * 500 * t) > 0 ? 1.0f : -1.0f);
            out[i] = 0.12f * sq * Envelope(t, length, 0.01f, 0.05f);
        }
        return out;
    }
    if (Has(name, "flame") || Has(name, "exhaust") || Has(name, "nitro")) {
        const float length = 1.2f;
        out.resize(static_cast<size_t>(length * fr));
        // A xorshift generator started at zero stays at zero; the set low bit prevents that.
        uint32_t n = h | 1u;
        float low = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            n ^= n << 13;
            n ^= n >> 17;
            n ^= n << 5;
            // The top 24 bits divided by 2^23 give 0 to 2, shifted here to -1 to 1.
            float white = static_cast<float>(n >> 8) / static_cast<float>(1u << 23) - 1.0f;
            low += (white - low) * 0.08f;  // a rumble rather than a hiss
            float t = static_cast<float>(i) / fr;
            out[i] = 0.8f * low * Envelope(t, length, 0.05f, 0.4f);
        }
        return out;
    }
    const float length = 0.35f;
    out.resize(static_cast<size_t>(length * fr));
    // One of twelve semitones from 660 Hz up to about 1246 Hz.
    float f = 660.0f * std::pow(2.0f, static_cast<float>(h % 12) / 12.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / fr;
        out[i] = 0.25f * std::sin(kTau * f * t) * std::exp(-t * 9);
    }
    return out;
}

AudioOutput::AudioOutput() = default;
AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(std::string* error) {
    if (device_) return true;
    // SDL counts starts of a subsystem, so each open output holds one.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    // No format changes are allowed, so SDL converts where the hardware differs and Mix can count
    // on stereo floats at kSampleRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        if (error) *error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; callbacks start from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // balances the start in Open
    }
    device_ = 0;
}

std::shared_ptr<const ClipSamples> AudioOutput::Clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    auto made = std::make_shared<const ClipSamples>(MakeClip(name, kSampleRate));
    clips_.emplace(name, made);
    return made;
}

void AudioOutput::Update(engine::World& world) {
    engine::AudioSystem& audio = world.Service<engine::AudioSystem>();
    engine::Vec3 ear = engine::ListenerPosition(world);
    engine::Vec3 right = engine::axis::Right;
    if (engine::Camera* cam = engine::Camera::Main(world)) right = cam->GetTransform().Right();

    std::vector<engine::AudioSource*> sources = world.FindComponents<engine::AudioSource>();
    // Clip lengths let the engine end one-shot sources on time.
    for (engine::AudioSource* s : sources)
        if (!s->clip.empty() && audio.ClipLength(s->clip) <= 0)
            audio.SetClipLength(s->clip, static_cast<float>(Clip(s->clip)->size()) / kSampleRate);

    if (device_) SDL_LockAudioDevice(device_);
    // Voices start each update as stopped, so one whose source is no longer found falls silent.
    for (auto& [key, v] : voices_) v.playing = false;
    for (engine::AudioSource* s : sources) {
        if (s->clip.empty()) continue;
        Voice& v = voices_[s];
        auto clip = Clip(s->clip);
        // A new Play, or a new clip, starts from the beginning.
        if (v.source.Get() != s || v.playCount != s->PlayCount() || v.samples != clip) {
            v.source = s;
            v.samples = clip;
            // Starts where the source says it is: a playback time of 0.5 s becomes sample 22050.
            v.position = static_cast<double>(s->PlaybackTime()) * kSampleRate;
            v.playCount = s->PlayCount();
        }
        v.playing = s->IsPlaying() && !audio.paused;
        v.loop = s->loop;
        v.pitch = std::max(s->pitch, 0.0f);
        float gain = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
        v.gain = gain * std::clamp(audio.listenerVolume, 0.0f, 1.0f) * s->DistanceGain(ear);
        engine::Vec3 to = s->GetTransform().Position() - ear;
        float d = glm::length(to);
        // The pan is the sideways share of the direction to the source, from -1 at the left to 1
        // at the right, and shrinks to the centre as spatialBlend goes to 0. A source at the ear
        // has no direction and stays centred.
        v.pan = d > 1e-3f ? std::clamp(glm::dot(to / d, right), -1.0f, 1.0f) *
                                engine::Clamp01(s->spatialBlend)
                          : 0;
    }
    // Drops voices whose reference no longer leads to their key; the key is only compared, not
    // followed.
    std::erase_if(voices_, [](const auto& kv) { return kv.second.source.Get() != kv.first; });
    if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioOutput::Mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (auto& [key, v] : voices_) {
        if (!v.playing || !v.samples || v.samples->empty() || v.gain <= 0) continue;
        const ClipSamples& s = *v.samples;
        double n = static_cast<double>(s.size());
        // Panning lowers the far side and leaves the near one at full gain: a pan of 0.5 gives
        // left 0.5 and right 1.
        float left = v.gain * std::min(1.0f, 1 - v.pan),
              rightGain = v.gain * std::min(1.0f, 1 + v.pan);
        for (int i = 0; i < frames; ++i) {
            // A finished one-shot keeps its end position and stays silent until Update restarts
            // it. A loop keeps the fraction when it wraps, so 44100.5 in a clip of 44100 samples
            // goes on at 0.5.
            if (v.position >= n) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, n);
            }
            float x = s[static_cast<size_t>(v.position)];
            out[2 * i] += x * left;
            out[2 * i + 1] += x * rightGain;
            v.position += v.pitch;
        }
    }
    // Several loud voices can add up past full scale, so the sum is limited once at the end.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
    auto* me = static_cast<AudioOutput*>(self);
    // A stereo frame takes eight bytes, so 8192 bytes ask for 1024 frames.
    me->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace app
