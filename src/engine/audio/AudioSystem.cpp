/*
 * Looks clip lengths up with find, so asking never adds an entry.
 */
#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioSystem::ClipLength(const std::string& clip) const {
    auto it = clipLengths_.find(clip);
    return it == clipLengths_.end() ? 0.0f : it->second;
}

}  // namespace engine
