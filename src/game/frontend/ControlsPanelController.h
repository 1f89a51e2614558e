#pragma once
// The controls screen: every input action in a row with its two keys and its controller
// button. Choosing one waits for the next key or button and binds it there ("Press a key…");
// Esc cancels, Backspace clears the key's place, and a key already used by another action moves
// here and leaves that one (the notice says which). Reset gives every action its defaults. The
// bindings are the player's settings (engine::PlayerSettings), which the settings store keeps.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextLabel.h"

namespace game {

class ControlsPanelController : public engine::Behaviour {
public:
    // One row per action, named after it ("Throttle"), with the labels Key1/Label, Key2/Label
    // and Pad/Label of its three places.
    std::vector<engine::Ref<engine::SceneObject>> rows;
    engine::Ref<engine::TextLabel> notice;
    // How long a choice waits for a key, in seconds of real time: a controller has no Esc.
    float waitSeconds = 5;

    void Open();
    void Close();
    // "Throttle key 0", "Throttle key 1" or "Throttle pad 0": waits for the next key there.
    void Choose(const std::string& place);
    void ResetAll();
    bool Waiting() const { return waiting_; }

    static void Describe(engine::Description<ControlsPanelController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;
    void Deactivated() override;
    void Destroyed() override { Deactivated(); }

private:
    void Show();
    void StopWaiting(const std::string& message);
    void Bind(const std::string& name);
    engine::TextLabel* SlotLabel(engine::InputAction a, bool pad, size_t slot) const;

    bool waiting_ = false;
    engine::InputAction action_ = engine::InputAction::Count;
    bool pad_ = false;
    size_t slot_ = 0;
    double waitingSince_ = 0;
    uint64_t shown_ = 0;  // the settings' revision the rows show
};

}  // namespace game
