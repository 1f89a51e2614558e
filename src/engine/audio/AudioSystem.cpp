/*
 * Loads the sound manifest, answers lookups by clip name, and remembers the last frame in which
 * the listener was said to be inside. An unknown name is an ordinary answer, null or 0, not an
 * error.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/platform/ReadFile.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr size_t kMaxManifestBytes = 1u << 20;
}

void AudioSystem::UseSoundFolder(const std::filesystem::path& folder) {
    folder_ = folder;
    // Cleared first, so a failed load leaves no entries from an earlier folder.
    manifest_.clear();
    FileRead read = ReadRegularFile(folder / "sounds.json", kMaxManifestBytes);
    std::string why;
    if (!read.bytes) {
        why = read.error;
    } else if (auto parsed = ParseSoundManifest(*read.bytes, &why)) {
        manifest_ = std::move(*parsed);
        return;
    }
    world_.GetLog().Write("Sound list " + (folder / "sounds.json").string() + " not read (" + why +
                          "); every clip plays once, as an effect");
}

const ClipInfo* AudioSystem::Info(std::string_view clip) const {
    auto it = manifest_.find(clip);
    return it == manifest_.end() ? nullptr : &it->second;
}

void AudioSystem::HearFromInside() {
    insideFrame_ = world_.GetTime().frameCount;
    insideSaid_ = true;
}

bool AudioSystem::ListenerInside() const {
    // Said in frame 10, this holds through frame 11 and ends at 12, so a reader that runs before
    // the caller in a frame still sees it.
    return insideSaid_ && insideFrame_ + 1 >= world_.GetTime().frameCount;
}

float AudioSystem::ClipLength(const std::string& clip) const {
    auto it = clipLengths_.find(clip);
    return it == clipLengths_.end() ? 0.0f : it->second;
}

}  // namespace engine
