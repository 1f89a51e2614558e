#pragma once
// The world's audio state the game can touch: the global listener volume (a pause mutes it)
// and the lengths of the clips the app can play, so a one-shot source knows when it is done.
#include <map>
#include <string>

namespace engine {

class World;

class AudioSystem {
public:
    explicit AudioSystem(World&) {}

    float listenerVolume = 1;  // 0 to 1, over every source
    bool paused = false;       // every source holds its place

    void SetClipLength(const std::string& clip, float seconds) { clipLengths_[clip] = seconds; }
    // 0 for a clip nobody has described: it plays until stopped.
    float ClipLength(const std::string& clip) const;

private:
    std::map<std::string, float> clipLengths_;
};

}  // namespace engine
