#pragma once
// The world's audio state the game can touch: the global listener volume (a pause mutes it),
// where the listener is heard from, what the sound files are for, and the lengths of the clips
// the mixer decoded, so a one-shot source knows when it is done.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/SoundManifest.h"

namespace engine {

class World;

class AudioSystem {
public:
    explicit AudioSystem(World& world) : world_(world) {}

    float listenerVolume = 1;  // 0 to 1, over every source
    bool paused = false;       // every source holds its place
    // Most sources heard at once: the loudest for the listener play, the rest wait silently.
    int voiceBudget = 32;

    // The folder of the sound files and their manifest. A missing or bad manifest is one log
    // line; the clips still play, as one-shot effects.
    void UseSoundFolder(const std::filesystem::path& folder);
    const std::filesystem::path& SoundFolder() const { return folder_; }
    void SetManifest(SoundManifest manifest) { manifest_ = std::move(manifest); }
    // Null for a clip the manifest does not name.
    const ClipInfo* Info(std::string_view clip) const;

    // The listener is inside a vehicle (a first-person view): effects are heard muffled. Said
    // again every frame by whoever puts the listener there, so it ends when they go.
    void HearFromInside();
    bool ListenerInside() const;

    void SetClipLength(const std::string& clip, float seconds) { clipLengths_[clip] = seconds; }
    // 0 for a clip nobody has described: it plays until stopped.
    float ClipLength(const std::string& clip) const;

private:
    World& world_;
    std::filesystem::path folder_;
    SoundManifest manifest_;
    uint64_t insideFrame_ = 0;
    bool insideSaid_ = false;
    std::map<std::string, float> clipLengths_;
};

}  // namespace engine
