#pragma once
// What the game's sound files are for (data/sounds/sounds.json): for each clip, whether it
// loops, whether it is music or an effect, and for engine loops the engine speed the loop was
// recorded at. An artist who replaces a file keeps its name; this list says how it is used.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ClipInfo {
    bool loop = false;
    bool music = false;  // mixed at the music volume, never muffled
    float rpm = 0;       // engine loops: the engine speed of the recording; 0 otherwise
    std::string kind;    // engine clips: the kind of engine ("small_petrol")
};

using SoundManifest = std::map<std::string, ClipInfo, std::less<>>;

// Reads the manifest's JSON. On bad input returns nothing and says why in `error`.
std::optional<SoundManifest> ParseSoundManifest(std::string_view json, std::string* error);

}  // namespace engine
