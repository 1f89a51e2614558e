/*
 * Plays keyed clips on the animator's object and its children. Each advance first lets one
 * matching transition switch state, then moves the clock on, samples the tracks at that time and
 * writes the values into their targets. Play resets the state name, clock and finished flag
 * together, so the default state, transitions and follow-on states all start through it.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
// Missing numbers read as 0, so a colour key with only three values ends up with alpha 0.
float At(const std::vector<float>& v, size_t i) {
    return i < v.size() ? v[i] : 0.0f;
}

// Linear between keys, held before the first and after the last.
std::vector<float> Sample(const std::vector<AnimationKey>& keys, float t, bool step) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& a = keys[i - 1];
        const AnimationKey& b = keys[i];
        // A time equal to a key's belongs to the span after it, so where two later keys share a
        // time, the value jumps to the second.
        if (t >= b.time) continue;
        if (step || b.time <= a.time) return a.value;
        // With keys of 0 at 0 s and 10 at 2 s, a time of 0.5 s gives u = 0.25 and a value of 2.5.
        float u = (t - a.time) / (b.time - a.time);
        std::vector<float> out(std::max(a.value.size(), b.value.size()));
        for (size_t k = 0; k < out.size(); ++k)
            out[k] = At(a.value, k) + (At(b.value, k) - At(a.value, k)) * u;
        return out;
    }
    return keys.back().value;
}

void SetAlpha(SceneObject& o, float a) {
    if (auto* img = o.GetComponent<Image>()) img->color.a = a;
    if (auto* txt = o.GetComponent<TextLabel>()) txt->color.a = a;
    if (auto* spr = o.GetComponent<SpriteRenderer>()) spr->color.a = a;
}

void SetColor(SceneObject& o, engine::Color c) {
    if (auto* img = o.GetComponent<Image>()) img->color = c;
    if (auto* txt = o.GetComponent<TextLabel>()) txt->color = c;
    if (auto* spr = o.GetComponent<SpriteRenderer>()) spr->color = c;
}
}  // namespace

float AnimatorState::Length() const {
    float length = 0;
    for (const AnimationTrack& t : tracks)
        for (const AnimationKey& k : t.keys) length = std::max(length, k.time);
    return length;
}

const AnimatorState* Animator::Find(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::GetBool(const std::string& parameter) const {
    auto it = parameters.find(parameter);
    return it != parameters.end() && it->second;
}

void Animator::Created() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Play(const std::string& state) {
    const AnimatorState* s = Find(state);
    if (!s) {
        GetWorld().GetLog().Write("Animator on " + Object().Path() + ": no state \"" + state +
                                  "\"");
        return;
    }
    current_ = state;
    time_ = 0;
    finished_ = false;
    Apply(*s, 0);
}

void Animator::Apply(const AnimatorState& state, float t) {
    for (const AnimationTrack& track : state.tracks) {
        SceneObject* target = track.path.empty() ? &Object() : Object().FindChild(track.path);
        if (!target || !target->IsAlive()) continue;
        bool step = track.property == AnimatedProperty::Active;
        std::vector<float> v = Sample(track.keys, t, step);
        // A track without keys leaves its target untouched instead of zeroing it.
        if (v.empty()) continue;
        switch (track.property) {
            case AnimatedProperty::AnchoredPosition:
                if (auto* r = target->GetComponent<UiRect>())
                    r->anchoredPosition = {At(v, 0), At(v, 1)};
                break;
            case AnimatedProperty::Alpha:
                SetAlpha(*target, At(v, 0));
                break;
            case AnimatedProperty::Color:
                SetColor(*target, {At(v, 0), At(v, 1), At(v, 2), At(v, 3)});
                break;
            case AnimatedProperty::Active:
                target->SetActive(At(v, 0) > 0.5f);
                break;
            case AnimatedProperty::LocalPosition:
                target->transform.localPosition = {At(v, 0), At(v, 1), At(v, 2)};
                break;
            case AnimatedProperty::LocalScale:
                target->transform.localScale = {At(v, 0), At(v, 1), At(v, 2)};
                break;
        }
    }
}

void Animator::Advance(float dt) {
    for (const AnimatorTransition& tr : transitions) {
        // The first match in list order wins. Excluding the current state keeps a parameter that
        // stays set from restarting its target on each advance, and checking that the target
        // exists spares Play from logging it each time.
        if ((tr.from.empty() || tr.from == current_) && tr.to != current_ &&
            GetBool(tr.parameter) == tr.value && Find(tr.to)) {
            Play(tr.to);
            break;
        }
    }
    const AnimatorState* s = Find(current_);
    // A finished clip stops writing its values, though the transitions above are still tried.
    if (!s || finished_) return;
    float length = s->Length();
    time_ += dt * s->speed;
    if (time_ >= length) {
        // Carries the overshoot into the next round: 2.3 s in a 2 s loop becomes 0.3 s. A loop of
        // zero length takes the other branch, since fmod by 0 gives NaN, and so counts as
        // finished.
        if (s->loop && length > 0) {
            time_ = std::fmod(time_, length);
        } else {
            time_ = length;
            finished_ = true;
        }
    }
    Apply(*s, time_);
    // The end pose has been applied by now, so whatever the next state does not animate keeps its
    // final values.
    if (finished_ && !s->next.empty() && Find(s->next)) Play(s->next);
}

void Animator::PerFrame() {
    const Time& t = GetWorld().GetTime();
    Advance(static_cast<float>(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime));
}

DS_REGISTER_COMPONENT(Animator);

}  // namespace engine
