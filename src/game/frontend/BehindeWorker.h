#pragma once
// Switches a card between its locked and unlocked looks.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

class BehindeWorker {
public:
    // Shows listLoked and hides listUnloked when isLok, the other way round otherwise; each in
    // list order.
    static void SetAktivationForObjets(const ObjectList& listLoked, const ObjectList& listUnloked,
                                       bool isLok);
};

// Activates or deactivates every object of a list, in list order. A destroyed entry is skipped.
void SetListActive(const ObjectList& list, bool active);

}  // namespace game
