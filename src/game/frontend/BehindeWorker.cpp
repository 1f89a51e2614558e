/*
 * Both lists go through one loop that gives every live object the same state.
 */
#include "game/frontend/BehindeWorker.h"

namespace game {

void SetListActive(const ObjectList& list, bool active) {
    for (const auto& o : list)
        if (engine::SceneObject* obj = o.Get()) obj->SetActive(active);
}

void BehindeWorker::SetAktivationForObjets(const ObjectList& listLoked,
                                           const ObjectList& listUnloked, bool isLok) {
    // The locked list goes first, so an object in both lists ends with the unlocked list's state.
    SetListActive(listLoked, isLok);
    SetListActive(listUnloked, !isLok);
}

}  // namespace game
