/*
 * Holds the fixed table that ties keys to input actions and answers which action a key code
 * presses. The table is built on the first call and shared from then on, so the lookup and the
 * displayed text come from the same rows.
 */
#include "app/render/KeyMap.h"

#include <SDL_keycode.h>

namespace app {

const std::vector<KeyMapRow>& KeyMap() {
    using A = engine::InputAction;
    // Scripts name the actions in one word (engine::InputActions); the player reads these.
    static const std::vector<KeyMapRow> rows = {
        {"Accelerate", "W / Up", A::Throttle, {SDLK_w, SDLK_UP}},
        {"Brake, reverse when stopped", "S / Down", A::Brake, {SDLK_s, SDLK_DOWN}},
        {"Steer left", "A / Left", A::SteerLeft, {SDLK_a, SDLK_LEFT}},
        {"Steer right", "D / Right", A::SteerRight, {SDLK_d, SDLK_RIGHT}},
        {"Handbrake", "Space", A::Handbrake, {SDLK_SPACE, 0}},
        {"Change camera", "C", A::CameraChange, {SDLK_c, 0}},
        {"Lights", "L", A::Lights, {SDLK_l, 0}},
        {"Left indicator", "Q", A::IndicatorLeft, {SDLK_q, 0}},
        {"Right indicator", "E", A::IndicatorRight, {SDLK_e, 0}},
        {"Hazard lights", "H", A::Hazards, {SDLK_h, 0}},
        {"Nitrous", "Left Shift / N", A::Nitrous, {SDLK_LSHIFT, SDLK_n}},
        {"Pause", "Esc / P", A::Pause, {SDLK_ESCAPE, SDLK_p}},
        {"Screenshot", "F12", A::Screenshot, {SDLK_F12, 0}},
        {"Show or hide these keys", "F1", A::Help, {SDLK_F1, 0}},
        {"Show or hide the best run's ghost", "G", A::Ghost, {SDLK_g, 0}},
        {"Full screen", "F11", A::Count, {SDLK_F11, 0}},  // the window's own key
    };
    return rows;
}

bool ActionForKeycode(int32_t keycode, engine::InputAction& action) {
    // 0 fills the second slot of rows with one key; let through, it would match the first such
    // row, Handbrake.
    if (keycode == 0) return false;
    for (const KeyMapRow& r : KeyMap()) {
        // Full screen has no input action, so F11 gives false here.
        if (r.action == engine::InputAction::Count) continue;
        for (int32_t k : r.keycodes) {
            if (k != keycode) continue;
            action = r.action;
            return true;
        }
    }
    // No match leaves `action` as the caller had it.
    return false;
}

}  // namespace app
