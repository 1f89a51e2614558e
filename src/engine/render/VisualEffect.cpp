#include "engine/render/VisualEffect.h"

namespace engine {

void VisualEffect::SendEvent(const std::string& name) {
    // Kept bounded: an effect poked every frame for a long run must not grow without end.
    if (events_.size() >= 4096) events_.erase(events_.begin(), events_.begin() + 2048);
    events_.push_back(name);
    if (name == "OnPlay")
        playing = true;
    else if (name == "OnStop")
        playing = false;
}

float VisualEffect::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

DS_REGISTER_COMPONENT(VisualEffect);

}  // namespace engine
