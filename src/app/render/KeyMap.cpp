#include "app/render/KeyMap.h"

#include "engine/input/Bindings.h"
#include "engine/platform/PlayerSettings.h"

namespace app {

std::vector<KeyMapRow> KeyMap(const engine::PlayerSettingsValues& settings) {
    std::vector<KeyMapRow> rows;
    for (const engine::InputActionInfo& a : engine::InputActions()) {
        std::vector<std::string> pad = engine::BoundPad(settings, a.action);
        rows.push_back({a.words, engine::KeyLabels(engine::BoundKeys(settings, a.action)),
                        pad.empty() ? std::string() : engine::PadLabels(pad), a.action});
    }
    rows.push_back({"Full screen", "F11", "", engine::InputAction::Count});  // the window's own
    return rows;
}

const std::vector<KeyMapRow>& KeyMap() {
    static const std::vector<KeyMapRow> rows = KeyMap(engine::PlayerSettingsValues{});
    return rows;
}

}  // namespace app
