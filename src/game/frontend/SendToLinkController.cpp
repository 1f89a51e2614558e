/*
 * Opens a link and, for a rewarding one, pays for the first press. The profile's RewardedForID
 * list decides both things: OpenLink pays only if the link's type is not in it, and Check switches
 * the scene's objects once it is. Check runs on the first frame for rewards from earlier sessions
 * and again after a payment.
 */
#include "game/frontend/SendToLinkController.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/frontend/GarageController.h"

namespace game {

void SendToLinkController::FirstFrame() {
    Check();
}

bool SendToLinkController::HasRewarded() const {
    if (!GameManager::instance || !GameManager::instance->playerData) return false;
    const auto& ids = GameManager::instance->playerData->RewardedForID;
    // The list is optional and counts as empty when absent. Entries are the enum's numbers, so
    // those must stay stable for stored profiles, and two links of the same type share one reward.
    return ids && std::ranges::find(*ids, static_cast<int32_t>(type)) != ids->end();
}

void SendToLinkController::Check() {
    // Works in one direction only: before the reward the objects keep the state the scene gave
    // them.
    if (!isReward || !HasRewarded()) return;
    for (const auto& o : hideForRewarded)
        if (o) o->SetActive(false);
    for (const auto& o : showIfRewarded)
        if (o) o->SetActive(true);
}

void SendToLinkController::OpenLink() {
    engine::World& world = GetWorld();
    world.GetPlatform().OpenUrl(url, world.GetLog());
    // Each link pays once: pressing it again only opens the page.
    if (!isReward || HasRewarded()) return;
    GameManager& gm = *GameManager::instance;
    // The link's mark and its credit reach the file in one write, or neither.
    gm.SavingStep([&] {
        // Taken by reference so that the list created on a first reward belongs to the profile and
        // not to a copy.
        auto& ids = gm.playerData->RewardedForID;
        if (!ids) ids.emplace();
        ids->push_back(static_cast<int32_t>(type));
        gm.SetPlayerData(gm.playerData);
        if (PointsManager::instance)
            PointsManager::instance->IncrementCredits(cashValue, dragPointsValue, 0, false);
    });
    // The garage display is redrawn if this scene has one, so the new amounts show without leaving
    // the screen.
    if (engine::SceneObject* g = world.FindWithTag("GarageController"))
        if (auto* garage = g->GetComponent<GarageController>())
            garage->SeteazaUiCuDetaliileUtilizatorului();
    Check();
}

void SendToLinkController::Describe(engine::Description<SendToLinkController>& d) {
    using T = SendToLinkController;
    d.Field("url", &T::url)
        .Field("isReward", &T::isReward)
        .Field("cashValue", &T::cashValue)
        .Field("dragPointsValue", &T::dragPointsValue)
        .Field("linkType", &T::type)  // "type" names the component in scene data
        .Field("hideForRewarded", &T::hideForRewarded)
        .Field("showIfRewarded", &T::showIfRewarded)
        .Operation("Check", &T::Check)
        .Operation("OpenLink", &T::OpenLink);
}

DS_REGISTER_COMPONENT(SendToLinkController);

}  // namespace game
