#pragma once
// A small state machine of simple clips, enough for screen transitions: each state animates
// widget positions, colour alpha, placement or the active flag of objects under the animator,
// by keys at times in seconds. Boolean parameters switch states through transitions.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/StructField.h"

namespace engine {

enum class AnimatedProperty {
    AnchoredPosition,  // UiRect, 2 values
    Alpha,             // alpha of the Image, TextLabel and SpriteRenderer colours, 1 value
    Color,             // their whole colour, 4 values
    Active,            // the object's own active flag, 1 value (on above 0.5), not blended
    LocalPosition,     // 3 values
    LocalScale,        // 3 values
};

inline std::span<const EnumName> EnumNameTable(AnimatedProperty*) {
    static const EnumName t[] = {{"AnchoredPosition", 0}, {"Alpha", 1},         {"Color", 2},
                                 {"Active", 3},           {"LocalPosition", 4}, {"LocalScale", 5}};
    return t;
}

struct AnimationKey {
    float time = 0;
    std::vector<float> value;  // as many numbers as the property has; missing ones are 0
    static void DescribeFields(StructFields<AnimationKey>& f) {
        f.Field("time", &AnimationKey::time).Field("value", &AnimationKey::value);
    }
};

struct AnimationTrack {
    std::string path;  // object below the animator's ("Panel/Title"); empty for its own
    AnimatedProperty property = AnimatedProperty::Alpha;
    std::vector<AnimationKey> keys;  // in ascending time
    static void DescribeFields(StructFields<AnimationTrack>& f) {
        f.Field("path", &AnimationTrack::path)
            .Field("property", &AnimationTrack::property)
            .Field("keys", &AnimationTrack::keys);
    }
};

struct AnimatorState {
    std::string name;
    bool loop = false;
    float speed = 1;
    std::string next;  // state to go on to when a non-looping clip ends; empty stays
    std::vector<AnimationTrack> tracks;
    float Length() const;
    static void DescribeFields(StructFields<AnimatorState>& f) {
        f.Field("name", &AnimatorState::name)
            .Field("loop", &AnimatorState::loop)
            .Field("speed", &AnimatorState::speed)
            .Field("next", &AnimatorState::next)
            .Field("tracks", &AnimatorState::tracks);
    }
};

// Goes to `to` while the parameter holds `value`; `from` empty means from any state.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;
    static void DescribeFields(StructFields<AnimatorTransition>& f) {
        f.Field("from", &AnimatorTransition::from)
            .Field("to", &AnimatorTransition::to)
            .Field("parameter", &AnimatorTransition::parameter)
            .Field("value", &AnimatorTransition::value);
    }
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;  // played when the animator is created
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, bool> parameters;  // starting values
    bool useUnscaledTime = false;            // menus keep animating while the game is paused

    // Starts the state from its beginning and applies its first keys at once. An unknown state
    // is logged and changes nothing.
    void Play(const std::string& state);
    void SetBool(const std::string& parameter, bool value) { parameters[parameter] = value; }
    bool GetBool(const std::string& parameter) const;
    const std::string& CurrentState() const { return current_; }
    float StateTime() const { return time_; }
    // A non-looping state that has reached its end.
    bool StateFinished() const { return finished_; }
    bool HasState(const std::string& state) const { return Find(state) != nullptr; }
    // Advances by `dt` seconds; the frame loop calls it with the frame time.
    void Advance(float dt);

    static void Describe(Description<Animator>& d) {
        d.Field("states", &Animator::states)
            .Field("defaultState", &Animator::defaultState)
            .Field("transitions", &Animator::transitions)
            .Field("parameters", &Animator::parameters)
            .Field("useUnscaledTime", &Animator::useUnscaledTime)
            .Operation("Play", &Animator::Play);
    }

protected:
    void Created() override;
    void PerFrame() override;

private:
    const AnimatorState* Find(const std::string& name) const;
    void Apply(const AnimatorState& state, float t);

    std::string current_;
    float time_ = 0;
    bool finished_ = false;
};

}  // namespace engine
