/*
 * Plays the world's audio sources through OpenAL, on the sound card or into a loopback device
 * whose mix Render fetches. Each Update follows the sound folder and volume settings, places the
 * listener, picks the loudest sources within the budget, binds each to a voice and brings that
 * voice up to date. Buffers are made when a clip is first needed and kept by name until the folder
 * changes or the output closes. Start and Stop bracket the life of the context that voices,
 * buffers and filter belong to.
 */
#include "app/platform/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/platform/SoundClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/World.h"

namespace app {

namespace {
// Voices made at the start; the world's budget may use fewer.
constexpr int kVoices = 48;
// Faster than this between two frames is a jump (a teleport, a new camera), not motion: no
// Doppler from it.
constexpr float kMaxDopplerSpeed = 90;  // m/s
// How dull a muffled effect is: share of the high frequencies kept, and the overall gain.
constexpr float kInsideHighGain = 0.18f;
constexpr float kInsideGain = 0.75f;
// Goes into the source's own gain only where there is no filter; kInsideGain is part of the
// filter, so the two are not multiplied together.
constexpr float kInsideGainWithoutFilter = 0.5f;
// A source this far into its clip was played just now.
constexpr float kFreshPlay = 0.1f;

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The sound libraries write their own failures to the terminal (OpenAL Soft each backend it
// tried, ALSA every step of not finding a card); the game says once that it plays without
// sound, so theirs are turned off unless the player asked for them.
void QuietTheSoundLibraries() {
    // The last argument leaves a value already in the environment alone, so a player's own log
    // level wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Looked up at run time, so a machine without ALSA just skips this step.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
        // Kept open: OpenAL Soft loads the same library and must find the handler in place.
    }
}

// Speed from two positions, in metres per second. At 60 frames a second a step of 0.5 m gives 30
// m/s and is kept; a step of 3 m gives 180 m/s and becomes zero. The floor under dt avoids a
// division by zero when no time has passed.
engine::Vec3 Velocity(engine::Vec3 now, engine::Vec3 before, float dt) {
    engine::Vec3 v = (now - before) / std::max(dt, 1e-4f);
    return glm::length(v) > kMaxDopplerSpeed ? engine::Vec3(0) : v;
}
}  // namespace

struct AudioOutput::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
    // Stays 0 where the filter extension is missing or refuses; Update then lowers the gain
    // instead.
    ALuint lowPass = 0;

    SoundClips clips;
    engine::Log* log = nullptr;
    struct Buffer {
        ALuint id = 0;
        float seconds = 0;
    };
    // An id of 0 marks a clip that could not be loaded. Candidates keep pointers to these entries
    // while more clips are added, which works because std::map does not move its elements.
    std::map<std::string, Buffer, std::less<>> buffers;

    // One OpenAL source and the audio source it plays for; a null key means it is free. The
    // pointer alone could match a new source created at a dead one's address, so Update checks it
    // against owner before relying on it.
    struct Voice {
        ALuint id = 0;
        engine::Ref<engine::AudioSource> owner;
        const engine::AudioSource* key = nullptr;
        std::string clip;
        unsigned playCount = 0;
        engine::Vec3 lastPosition{0, 0, 0};
        bool chosen = false;
        bool pausedHere = false;
    };
    std::vector<Voice> voices;

    struct Candidate {
        engine::AudioSource* source;
        float loudness;
        const Buffer* buffer;
        bool music;
    };
    // Rebuilt by each Update, and its pointers are good for that call only. A member so that its
    // storage is used again.
    std::vector<Candidate> candidates;

    uint64_t settingsSeen = 0;
    float master = 1, music = 0.8f, effects = 1;
    engine::Vec3 lastEar{0, 0, 0};
    bool haveEar = false;
    bool paused = false;

    // The current context is shared by the whole process, so it is set again before use instead of
    // being assumed.
    bool Current() const { return context && alcMakeContextCurrent(context); }

    bool Start(std::string* error) {
        // A loopback device has no hardware to take a format from, so the context is told one: the
        // same rate, stereo layout and float type that OpenLoopback asked about.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                kSampleRate,
                                0};
        context = alcCreateContext(device, loopback ? attrs : nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            if (error) *error = "the audio device takes no mixing context";
            // Closes the device as well, so a later Open finds none and starts afresh.
            Stop();
            return false;
        }
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        alDopplerFactor(1.0f);
        alSpeedOfSound(343.3f);
        if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
            genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
            deleteFilters =
                reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
            filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
            filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
            if (genFilters && deleteFilters && filteri && filterf) {
                genFilters(1, &lowPass);
                filteri(lowPass, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
                filterf(lowPass, AL_LOWPASS_GAIN, kInsideGain);
                filterf(lowPass, AL_LOWPASS_GAINHF, kInsideHighGain);
                if (alGetError() != AL_NO_ERROR) lowPass = 0;
            }
        }
        voices.resize(kVoices);
        for (Voice& v : voices) {
            alGenSources(1, &v.id);
            if (alGetError() != AL_NO_ERROR) {
                v.id = 0;
                break;
            }
        }
        // A mixer may give fewer sources than asked for. If the 33rd fails, the loop stops there
        // and the 32 good voices stay; the rest still have id 0 and go.
        std::erase_if(voices, [](const Voice& v) { return v.id == 0; });
        return true;
    }

    void Stop() {
        // Deleting needs this context to be current. Sources go before buffers, because OpenAL
        // refuses to delete a buffer still attached to a source.
        if (context && alcMakeContextCurrent(context)) {
            for (Voice& v : voices) {
                alSourceStop(v.id);
                alSourcei(v.id, AL_BUFFER, 0);
                alDeleteSources(1, &v.id);
            }
            for (auto& [name, b] : buffers)
                if (b.id) alDeleteBuffers(1, &b.id);
            if (lowPass && deleteFilters) deleteFilters(1, &lowPass);
        }
        voices.clear();
        buffers.clear();
        lowPass = 0;
        if (context) {
            // A context should not be current when it is destroyed, and a device cannot be closed
            // while it still has one, hence this order.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        renderSamples = nullptr;
        haveEar = false;
    }

    // Finds or makes the buffer for a clip. The entry is added before loading is tried, so a clip
    // that fails is remembered with id 0 and not tried again each frame; a change of folder clears
    // that.
    const Buffer& BufferFor(const std::string& name, engine::AudioSystem& audio) {
        if (auto it = buffers.find(name); it != buffers.end()) return it->second;
        Buffer& b = buffers[name];
        if (const DecodedClip* clip = clips.Find(name)) {
            alGenBuffers(1, &b.id);
            // OpenAL places only mono buffers in space. The size is in bytes: 1000 samples of 16
            // bits make 2000.
            alBufferData(b.id, AL_FORMAT_MONO16, clip->samples.data(),
                         ALsizei(clip->samples.size() * sizeof(int16_t)), clip->rate);
            if (alGetError() != AL_NO_ERROR) {
                alDeleteBuffers(1, &b.id);
                b.id = 0;
                if (log) log->Write("Sound \"" + name + "\" not loaded (the mixer refused it)");
            } else {
                b.seconds = clip->Seconds();
                audio.SetClipLength(name, b.seconds);
            }
        }
        return b;
    }

    void UseFolder(engine::AudioSystem& audio) {
        if (audio.SoundFolder() == clips.Folder()) return;
        // Voices let go of their buffers first, or the deletions below would be refused. The new
        // folder may hold other sounds under the same names, so no buffer is carried over.
        for (Voice& v : voices) Release(v);
        for (auto& [name, b] : buffers)
            if (b.id) alDeleteBuffers(1, &b.id);
        buffers.clear();
        clips.SetFolder(audio.SoundFolder(), [this](const std::string& line) {
            if (log) log->Write(line);
        });
    }

    void Release(Voice& v) {
        if (!v.key) return;
        alSourceStop(v.id);
        alSourcei(v.id, AL_BUFFER, 0);
        v.owner = nullptr;
        v.key = nullptr;
        v.clip.clear();
        v.pausedHere = false;
    }

    void ReadSettings(engine::World& world) {
        const engine::PlayerSettings& s = world.Service<engine::PlayerSettings>();
        if (s.Revision() == settingsSeen) return;
        settingsSeen = s.Revision();
        master = std::clamp(s.Values().masterVolume, 0.0f, 1.0f);
        music = std::clamp(s.Values().musicVolume, 0.0f, 1.0f);
        effects = std::clamp(s.Values().effectsVolume, 0.0f, 1.0f);
    }

    void Update(engine::World& world);
};

void AudioOutput::Impl::Update(engine::World& world) {
    if (!Current()) return;
    log = &world.GetLog();
    engine::AudioSystem& audio = world.Service<engine::AudioSystem>();
    // Comes before any BufferFor, since it may delete the buffers.
    UseFolder(audio);
    ReadSettings(world);
    const float dt = float(world.GetTime().unscaledDeltaTime);

    const engine::ListenerPose ear = engine::FindListener(world);
    // The first frame after opening has no earlier position, and measuring from the origin would
    // invent a speed.
    const engine::Vec3 earVelocity =
        haveEar ? Velocity(ear.position, lastEar, dt) : engine::Vec3(0);
    lastEar = ear.position;
    haveEar = true;
    const float orientation[] = {ear.forward.x, ear.forward.y, ear.forward.z,
                                 ear.up.x,      ear.up.y,      ear.up.z};
    alListener3f(AL_POSITION, ear.position.x, ear.position.y, ear.position.z);
    alListener3f(AL_VELOCITY, earVelocity.x, earVelocity.y, earVelocity.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, master * std::clamp(audio.listenerVolume, 0.0f, 1.0f));
    const bool inside = audio.ListenerInside();

    // What could be heard, by how loud it would be here.
    candidates.clear();
    for (engine::AudioSource* s : world.FindComponents<engine::AudioSource>()) {
        if (s->clip.empty() || s->mute || s->volume <= 0 || !s->IsPlaying()) continue;
        const Buffer& b = BufferFor(s->clip, audio);
        if (!b.id) continue;
        const engine::ClipInfo* info = audio.Info(s->clip);
        const bool isMusic = info && info->music;
        // Loudness at the ear decides who gets a voice: volume 0.5, effects at 1 and a distance
        // gain of 0.4 give 0.2. The master volume is left out because it scales every source alike
        // and would not change the order.
        float loud =
            std::min(s->volume, 1.0f) * (isMusic ? music : effects) * s->DistanceGain(ear.position);
        if (loud < 1e-4f) continue;
        candidates.push_back({s, loud, &b, isMusic});
    }
    // A negative budget counts as none, and one above the voices that exist is cut to their
    // number.
    const size_t budget = std::min(size_t(std::max(audio.voiceBudget, 0)), voices.size());
    if (candidates.size() > budget) {
        // Only the split matters, not the order within it: with 60 candidates and a budget of 32,
        // the 32 loudest come to the front and the resize drops the rest.
        std::nth_element(
            candidates.begin(), candidates.begin() + std::ptrdiff_t(budget), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.loudness > b.loudness; });
        candidates.resize(budget);
    }

    // Voices keep their sources where they can, so a loop goes on without a seam.
    for (Voice& v : voices) {
        v.chosen = false;
        // The reference no longer yields the source this voice was bound to, so the voice is freed
        // before key is compared with anything.
        if (v.key && v.owner.Get() != v.key) Release(v);
    }
    std::vector<Candidate*> unplaced;
    for (Candidate& c : candidates) {
        auto it = std::find_if(voices.begin(), voices.end(),
                               [&](const Voice& v) { return v.key == c.source; });
        if (it != voices.end())
            it->chosen = true;
        else
            unplaced.push_back(&c);
    }
    // Done before new sources are placed: with the candidates held to the number of voices, this
    // frees enough for all the unplaced ones.
    for (Voice& v : voices)
        if (v.key && !v.chosen) Release(v);
    auto nextFree = voices.begin();
    for (Candidate* c : unplaced) {
        nextFree = std::find_if(nextFree, voices.end(), [](const Voice& v) { return !v.key; });
        if (nextFree == voices.end()) break;
        nextFree->key = c->source;
        nextFree->owner = c->source;
        nextFree->chosen = true;
        // One off the real count, so the comparison below sees a new play and loads the clip.
        nextFree->playCount = c->source->PlayCount() - 1;  // starts below
        // Makes the first measured velocity zero, whatever this voice played before.
        nextFree->lastPosition = c->source->GetTransform().Position();
    }

    // Acts only when the pause state changes, and before clips are started below. A clip that
    // starts during a pause is loaded and marked with pausedHere, and this block sets it going on
    // resume.
    if (audio.paused != paused) {
        paused = audio.paused;
        for (Voice& v : voices) {
            if (!v.key) continue;
            if (paused) {
                alSourcePause(v.id);
                v.pausedHere = true;
            } else if (v.pausedHere) {
                alSourcePlay(v.id);
                v.pausedHere = false;
            }
        }
    }

    for (const Candidate& c : candidates) {
        auto it = std::find_if(voices.begin(), voices.end(),
                               [&](const Voice& v) { return v.key == c.source; });
        if (it == voices.end()) continue;
        Voice& v = *it;
        const engine::AudioSource& s = *c.source;
        // A new Play, or a new clip, starts again; a source coming into hearing joins where its
        // clip has got to.
        if (v.playCount != s.PlayCount() || v.clip != s.clip) {
            // OpenAL does not let a playing or paused source change its buffer, so it is stopped
            // first.
            alSourceStop(v.id);
            alSourcei(v.id, AL_BUFFER, ALint(c.buffer->id));
            alSourcei(v.id, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
            // Just played: from the top, or the attack of a one-shot is lost to the frame
            // that passed before the mixer heard of it.
            float at = s.PlaybackTime() < kFreshPlay ? 0.0f : s.PlaybackTime();
            // Folds the time into one turn of the loop: 10 seconds into a clip of 4 seconds starts
            // at 2.
            if (s.loop && c.buffer->seconds > 0) at = std::fmod(at, c.buffer->seconds);
            if (at > 0 && at < c.buffer->seconds) alSourcef(v.id, AL_SEC_OFFSET, at);
            v.playCount = s.PlayCount();
            v.clip = s.clip;
            if (paused) {
                v.pausedHere = true;
            } else {
                alSourcePlay(v.id);
            }
        }
        // Set each frame because a source's loop flag can change while its clip plays on.
        alSourcei(v.id, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        float gain = std::min(s.volume, 1.0f) * (c.music ? music : effects);
        const bool muffled = inside && !c.music;
        if (muffled && !lowPass) gain *= kInsideGainWithoutFilter;
        alSourcef(v.id, AL_GAIN, gain);
        alSourcef(v.id, AL_PITCH, std::clamp(s.pitch, 0.1f, 4.0f));
        // Set on each Update, so going inside or outside is heard on clips already playing; the
        // null filter takes the muffling off.
        if (lowPass) alSourcei(v.id, AL_DIRECT_FILTER, ALint(muffled ? lowPass : AL_FILTER_NULL));
        const engine::Vec3 p = s.GetTransform().Position();
        // OpenAL has no half-way blend, so a source is either fully in space or at the ear: 0.5
        // counts as in space, 0.4 does not.
        if (engine::Clamp01(s.spatialBlend) >= 0.5f) {
            const engine::Vec3 vel = Velocity(p, v.lastPosition, dt);
            alSourcei(v.id, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(v.id, AL_POSITION, p.x, p.y, p.z);
            alSource3f(v.id, AL_VELOCITY, vel.x, vel.y, vel.z);
            // Gain falls in a straight line between the two distances: with 2 and 10, a source 6 m
            // away gets 1 - (6 - 2) / (10 - 2) = 0.5. The farther one is held just above the
            // nearer, so the divisor is not zero.
            const float lo = std::max(s.minDistance, 0.0f);
            alSourcef(v.id, AL_REFERENCE_DISTANCE, lo);
            alSourcef(v.id, AL_MAX_DISTANCE, std::max(s.maxDistance, lo + 1e-3f));
            alSourcef(v.id, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            alSourcei(v.id, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.id, AL_POSITION, 0, 0, 0);
            alSource3f(v.id, AL_VELOCITY, 0, 0, 0);
            alSourcef(v.id, AL_ROLLOFF_FACTOR, 0.0f);
        }
        v.lastPosition = p;
    }
}

AudioOutput::AudioOutput() : d_(std::make_unique<Impl>()) {}
// The OpenAL handles are plain pointers and ids that Impl does not free by itself. Stop copes with
// an output that is already closed.
AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(std::string* error) {
    if (d_->device) return true;
    QuietTheSoundLibraries();
    d_->device = alcOpenDevice(nullptr);
    if (!d_->device) {
        if (error) *error = "no audio device";
        return false;
    }
    d_->loopback = false;
    return d_->Start(error);
}

bool AudioOutput::OpenLoopback(std::string* error) {
    if (d_->device) return true;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (error) *error = "the OpenAL library has no loopback device";
        return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    d_->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // The checks run left to right, so the device is opened only when all three functions were
    // found. On failure renderSamples is cleared, which keeps Render on silence.
    if (!open || !supported || !d_->renderSamples || !(d_->device = open(nullptr))) {
        if (error) *error = "the loopback device did not open";
        d_->renderSamples = nullptr;
        return false;
    }
    if (!supported(d_->device, kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (error) *error = "the loopback device does not mix stereo floats";
        d_->Stop();
        return false;
    }
    d_->loopback = true;
    if (!d_->Start(error)) return false;
    d_->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(d_->device, "alcRenderSamplesSOFT"));
    return d_->renderSamples != nullptr;
}

void AudioOutput::Close() {
    d_->Stop();
}

// Asks for the context, not the device, since a device without a context cannot play.
bool AudioOutput::IsOpen() const {
    return d_->context != nullptr;
}

void AudioOutput::Update(engine::World& world) {
    d_->Update(world);
}

void AudioOutput::Render(float* out, int frames) {
    // The output is interleaved stereo, so 480 frames fill 960 floats. An output that is closed or
    // plays on the card gives silence here.
    if (!d_->renderSamples || !d_->Current()) {
        std::fill(out, out + 2 * frames, 0.0f);
        return;
    }
    d_->renderSamples(d_->device, out, frames);
}

// Counts voices bound to a source, including those held by a pause.
int AudioOutput::VoiceCount() const {
    return int(std::count_if(d_->voices.begin(), d_->voices.end(),
                             [](const Impl::Voice& v) { return v.key != nullptr; }));
}

bool AudioOutput::HasLowPass() const {
    return d_->lowPass != 0;
}

}  // namespace app
