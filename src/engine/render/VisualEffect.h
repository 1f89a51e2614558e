#pragma once
// A scripted visual effect driven by named events and number properties. The conventional
// events "OnPlay" and "OnStop" switch it on and off; every event is kept in order so tests and
// scripts can read what was sent.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/StructField.h"

namespace engine {

class VisualEffect : public Component {
public:
    std::map<std::string, float> floats;  // starting values of the named properties
    Color color{1, 0.5f, 0.1f, 1};        // what the renderer draws it in
    bool playing = false;
    // Drawn as a glow `size` metres across. When `stretchFloat` names one of the properties, the
    // glow is drawn stretched along the object's forward axis to that property's value in
    // metres (negative: backwards), as a flame from a pipe grows with its length.
    float size = 0.4f;
    std::string stretchFloat;

    void SendEvent(const std::string& name);
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return floats.count(name) != 0; }
    const std::vector<std::string>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

    static void Describe(Description<VisualEffect>& d) {
        d.Field("floats", &VisualEffect::floats)
            .Field("color", &VisualEffect::color)
            .Field("playing", &VisualEffect::playing)
            .Field("size", &VisualEffect::size)
            .Field("stretchFloat", &VisualEffect::stretchFloat)
            .Operation("SendEvent", &VisualEffect::SendEvent);
    }

private:
    std::vector<std::string> events_;
};

}  // namespace engine
