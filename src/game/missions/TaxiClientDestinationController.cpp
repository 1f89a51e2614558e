/*
 * Gathers the children of one scene object into the list from which taxi stands pick a destination
 * by index.
 */
#include "game/missions/TaxiClientDestinationController.h"

namespace game {

void TaxiClientDestinationController::FirstFrame() {
    if (!spawnablePos) return;
    // Appends behind entries already set in the scene data, so those keep the lowest indices.
    for (engine::SceneObject* child : spawnablePos->Children())
        TaxiClientDestinations.push_back(child);
}

void TaxiClientDestinationController::Describe(
    engine::Description<TaxiClientDestinationController>& d) {
    using T = TaxiClientDestinationController;
    d.Field("spawnablePos", &T::spawnablePos)
        .Field("TaxiClientDestinations", &T::TaxiClientDestinations);
}

DS_REGISTER_COMPONENT(TaxiClientDestinationController);

}  // namespace game
