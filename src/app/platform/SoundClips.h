#pragma once
// The game's clips: Ogg Vorbis files under the sound folder, read through the capped file read
// and decoded to mono 16-bit samples. A file that is missing, too large or damaged is refused
// with one log line, and its sources stay silent.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DecodedClip {
    int rate = 0;
    std::vector<int16_t> samples;  // mono
    float Seconds() const { return rate > 0 ? float(samples.size()) / float(rate) : 0.0f; }
};

// Decodes a whole Ogg Vorbis file held in memory; several channels are mixed down to one.
// Says why not in `error` for anything that is not a sound the game can play.
std::optional<DecodedClip> DecodeOggVorbis(std::string_view bytes, std::string* error);

// A clip name is a path under the sound folder without ".ogg": letters, digits, '_', '-', and
// '/' between parts, never "..".
bool IsClipName(std::string_view name);

class SoundClips {
public:
    using LogFn = std::function<void(const std::string&)>;
    void SetFolder(const std::filesystem::path& folder, LogFn log);
    const std::filesystem::path& Folder() const { return folder_; }
    // The decoded clip, read on first use; null (said once) when it cannot be played.
    const DecodedClip* Find(const std::string& name);

private:
    std::filesystem::path folder_;
    LogFn log_;
    std::map<std::string, std::optional<DecodedClip>> cache_;
};

}  // namespace app
