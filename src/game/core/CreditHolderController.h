#pragma once
// Shows the balances in text labels, refreshed every frame.
#include "engine/scene/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class CreditHolderController : public engine::Behaviour {
public:
    engine::Ref<engine::TextLabel> credit;      // may be absent
    engine::Ref<engine::TextLabel> dragPoints;  // may be absent

    void PerFrame() override;
    static void Describe(engine::Description<CreditHolderController>& d);
};

}  // namespace game
