/*
 * Builds the table of keys and their descriptions by walking the engine's action list, putting
 * each action into words and adding the window's own key at the end.
 */
#include "app/render/KeyMap.h"

#include "engine/input/Input.h"

namespace app {

namespace {

// Scripts name the actions in one word; the player reads what the key does.
std::string_view Words(engine::InputAction a) {
    using A = engine::InputAction;
    // An action without a case here falls through to the empty text, and its row would show keys
    // with no description.
    switch (a) {
        case A::Throttle:
            return "Accelerate";
        case A::Brake:
            return "Brake, reverse when stopped";
        case A::SteerLeft:
            return "Steer left";
        case A::SteerRight:
            return "Steer right";
        case A::Handbrake:
            return "Handbrake";
        case A::CameraChange:
            return "Change camera";
        case A::Lights:
            return "Lights";
        case A::IndicatorLeft:
            return "Left indicator";
        case A::IndicatorRight:
            return "Right indicator";
        case A::Hazards:
            return "Hazard lights";
        case A::Nitrous:
            return "Nitrous";
        case A::Pause:
            return "Pause";
        case A::Screenshot:
            return "Screenshot";
        case A::Help:
            return "Show or hide these keys";
        case A::Count:
            break;
    }
    return {};
}

}  // namespace

const std::vector<KeyMapRow>& KeyMap() {
    // Built on the first call and shared afterwards. The rows hold views, so the key text from
    // InputActions() must outlive them.
    static const std::vector<KeyMapRow> rows = [] {
        std::vector<KeyMapRow> r;
        for (const engine::InputActionInfo& i : engine::InputActions())
            r.push_back({Words(i.action), i.keys});
        r.push_back({"Full screen", "F11"});  // the window's own key, no game action
        return r;
    }();
    return rows;
}

}  // namespace app
