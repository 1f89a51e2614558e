#pragma once
// A zone on the road that boosts or stops the vehicle that drives into it.
#include <span>

#include "engine/scene/Component.h"
#include "engine/scene/Description.h"

namespace game {

enum class InteractionType { None = 0, SpeedBoost = 1, Invincible = 2, ForceStop = 3 };

inline std::span<const engine::EnumName> EnumNameTable(InteractionType*) {
    static const engine::EnumName names[] = {
        {"None", 0}, {"SpeedBoost", 1}, {"Invincible", 2}, {"ForceStop", 3}};
    return names;
}

class InteractionObjController : public engine::Behaviour {
public:
    InteractionType intractionType = InteractionType::SpeedBoost;
    float speedBoost = 100;  // impulse per frame, before the vehicle's multiplier

    static void Describe(engine::Description<InteractionObjController>& d) {
        d.Field("intractionType", &InteractionObjController::intractionType)
            .Field("speedBoost", &InteractionObjController::speedBoost);
    }
};

}  // namespace game
