/*
 * Lists the bindings and records new ones. Choose marks a place as waiting and turns on the input
 * service's capturing; PerFrame then looks for a press until Bind stores it, Escape cancels or the
 * time runs out. Each way out of the wait clears capturing through StopWaiting or Deactivated,
 * since the flag lives in the input service and would outlast the panel. The rows are redrawn when
 * the settings' revision differs from the one last shown.
 */
#include "game/frontend/ControlsPanelController.h"

#include <sstream>

#include "engine/input/Bindings.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/Description.h"
#include "engine/scene/World.h"

namespace game {

using engine::InputAction;

namespace {
const char* Words(InputAction a) {
    // The enum value is the index, so the table must keep the enum's order and InputAction::Count
    // must not be passed.
    return engine::InputActions()[size_t(a)].words;
}
}  // namespace

void ControlsPanelController::FirstFrame() {
    Show();
}

void ControlsPanelController::Open() {
    Object().SetActive(true);
    if (notice) notice->SetText("");
    Show();
}

void ControlsPanelController::Close() {
    // Ends the wait first, so Deactivated finds nothing left to give back.
    StopWaiting("");
    Object().SetActive(false);
}

void ControlsPanelController::Deactivated() {
    // A panel closed while it waited must give the keys back.
    if (!waiting_) return;
    waiting_ = false;
    GetWorld().Service<engine::Input>().capturing = false;
}

engine::TextLabel* ControlsPanelController::SlotLabel(InputAction a, bool pad, size_t slot) const {
    // Rows are matched by object name, not by position, so they may stand in any order. Null means
    // the row or its label is missing.
    for (const auto& row : rows) {
        engine::SceneObject* r = row.Get();
        if (!r || r->Name() != engine::InputActions()[size_t(a)].name) continue;
        std::string path = pad ? "Pad/Label" : (slot == 0 ? "Key1/Label" : "Key2/Label");
        engine::SceneObject* o = r->FindChild(path);
        return o ? o->GetComponent<engine::TextLabel>() : nullptr;
    }
    return nullptr;
}

void ControlsPanelController::Show() {
    const auto& settings = GetWorld().Service<engine::PlayerSettings>();
    shown_ = settings.Revision();
    for (const engine::InputActionInfo& i : engine::InputActions()) {
        std::vector<std::string> keys = engine::BoundKeys(settings.Values(), i.action);
        std::vector<std::string> pad = engine::BoundPad(settings.Values(), i.action);
        // A place without a binding shows "-": with one bound key the first label names it and the
        // second keeps the dash.
        for (size_t slot = 0; slot < 2; ++slot)
            if (engine::TextLabel* l = SlotLabel(i.action, false, slot))
                l->SetText(slot < keys.size() ? engine::KeyLabel(keys[slot]) : "-");
        if (engine::TextLabel* l = SlotLabel(i.action, true, 0))
            l->SetText(pad.empty() ? "-" : engine::PadLabel(pad[0]));
    }
    // Drawn last, so the prompt replaces the binding just written into the waiting place.
    if (waiting_)
        if (engine::TextLabel* l = SlotLabel(action_, pad_, slot_))
            l->SetText(pad_ ? "Press a button…" : "Press a key…");
}

void ControlsPanelController::Choose(const std::string& place) {
    std::istringstream words(place);
    std::string name, kind;
    size_t slot = 0;
    // A missing third word leaves slot at 0, so "Throttle pad" works like "Throttle pad 0"; a slot
    // of 2 is refused below.
    words >> name >> kind >> slot;
    const engine::InputActionInfo* info = engine::FindInputAction(name);
    if (!info || (kind != "key" && kind != "pad") || slot > 1) {
        GetWorld().GetLog().Write("ControlsPanelController: no place \"" + place + "\"");
        return;
    }
    auto& input = GetWorld().Service<engine::Input>();
    // The Enter or A that chose the place is not the key it waits for.
    input.TakeRawKey();
    input.TakeRawPad();
    input.capturing = true;
    waiting_ = true;
    action_ = info->action;
    pad_ = kind == "pad";
    slot_ = pad_ ? 0 : slot;
    waitingSince_ = GetWorld().GetTime().unscaledTime;
    if (notice)
        notice->SetText(std::string(pad_ ? "Press a controller button" : "Press a key") + " for " +
                        Words(action_) +
                        (pad_ ? " (Esc cancels)" : " (Esc cancels, Backspace clears)"));
    Show();
}

void ControlsPanelController::StopWaiting(const std::string& message) {
    if (waiting_) GetWorld().Service<engine::Input>().capturing = false;
    waiting_ = false;
    if (notice && !message.empty()) notice->SetText(message);
    Show();
}

void ControlsPanelController::Bind(const std::string& name) {
    auto& settings = GetWorld().Service<engine::PlayerSettings>();
    // A working copy: the service keeps the old bindings until Set.
    engine::PlayerSettingsValues values = settings.Values();
    engine::Rebinding r = pad_ ? engine::BindPad(values, action_, slot_, name)
                               : engine::BindKey(values, action_, slot_, name);
    const InputAction action = action_;
    // Stored before StopWaiting, whose Show reads the bindings back for the rows.
    settings.Set(values);
    std::string label = pad_ ? engine::PadLabel(name) : engine::KeyLabel(name);
    std::string message = name.empty() ? std::string(Words(action)) + ": key cleared"
                                       : std::string(Words(action)) + ": " + label;
    if (r.takenFrom != InputAction::Count)
        message = label + " moved from " + Words(r.takenFrom) + " to " + Words(action);
    StopWaiting(message);
}

void ControlsPanelController::ResetAll() {
    StopWaiting("");
    auto& settings = GetWorld().Service<engine::PlayerSettings>();
    engine::PlayerSettingsValues values = settings.Values();
    // Empty lists stand for the defaults, so no default is written out here.
    values.keyBindings.clear();
    values.padBindings.clear();
    settings.Set(values);
    if (notice) notice->SetText("Every control is back to its default");
    Show();
}

void ControlsPanelController::PerFrame() {
    auto& input = GetWorld().Service<engine::Input>();
    if (!waiting_) {
        if (GetWorld().Service<engine::PlayerSettings>().Revision() != shown_) Show();
        return;
    }
    input.capturing = true;
    // Both kinds are taken whichever is wanted, so a press of the other kind does not linger until
    // the next choice.
    std::string key = input.TakeRawKey();
    std::string pad = input.TakeRawPad();
    // Escape is tested first and cancels a controller wait too. Because of these two tests neither
    // Escape nor Backspace can be bound from this panel.
    if (key == "Escape") return StopWaiting("Unchanged");
    if (!pad_ && key == "Backspace") return Bind("");
    if (!pad_ && !key.empty()) return Bind(key);
    if (pad_ && !pad.empty()) return Bind(pad);
    // Checked after the presses, so a key that arrives in the very frame the time runs out is
    // still bound. Unscaled time keeps the wait running while the game is paused.
    if (GetWorld().GetTime().unscaledTime - waitingSince_ >= waitSeconds - 1e-6)
        StopWaiting("Unchanged");
}

void ControlsPanelController::Describe(engine::Description<ControlsPanelController>& d) {
    using T = ControlsPanelController;
    d.Field("rows", &T::rows)
        .Field("notice", &T::notice)
        .Field("waitSeconds", &T::waitSeconds)
        .Operation("Open", &T::Open)
        .Operation("Close", &T::Close)
        .Operation("Choose", &T::Choose)
        .Operation("ResetAll", &T::ResetAll);
}

DS_REGISTER_COMPONENT(ControlsPanelController);

}  // namespace game
