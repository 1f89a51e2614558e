#pragma once
// A speed-limit zone at a sign: counts each pass of the player's vehicle, warns at or above the
// limit, and calls the police once the count reaches the allowed number of warnings.
#include "engine/scene/Component.h"

namespace game {

class inGameSpeedLimitController : public engine::Behaviour {
public:
    static void Describe(engine::Description<inGameSpeedLimitController>& d);

protected:
    void TriggerEnter(engine::Collider& other) override;
};

}  // namespace game
