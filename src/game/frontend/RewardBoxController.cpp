/*
 * Runs one day's box of the reward panel. The first frame raises the base amounts by the day and
 * writes the labels, SetActiveState colours the box and enables its button from the day counts it
 * is given, and GetReward pays the raised amounts, then marks the box collected and has the garage
 * redraw the player's details.
 */
#include "game/frontend/RewardBoxController.h"

#include <string>

#include "engine/core/Text.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/GarageRules.h"

namespace game {

namespace {

constexpr engine::Color kComing{1, 0, 0, 1};
constexpr engine::Color kCollected{1, 1, 1, 1};
// The red share is given on the 0 to 255 scale and divided down to the 0 to 1 range.
constexpr engine::Color kCollectable{12 / 255.0f, 1, 0, 1};

}  // namespace

void RewardBoxController::FirstFrame() {
    // The fields themselves are raised, so this must run once and before anything is collected.
    // From the default bases, day 3 gives 300 + 1500 = 1800 cash and 15 + 150 = 165 drag points.
    cashReward += 500 * dayNumber;
    dragPointsReward += 50 * dayNumber;
    if (dayNumberGUI) dayNumberGUI->text = "DAY " + engine::text::Int(dayNumber);
    if (cashGUI) cashGUI->text = engine::text::Int(cashReward) + "$";
    if (dragPointsGUI) dragPointsGUI->text = engine::text::Int(dragPointsReward) + "Dp";
    // The arguments match those GetReward passes to IncrementCredits; change both together so the
    // label keeps describing the payment.
    if (creditGUI)
        creditGUI->text = CreditedText(CreditedFor(cashReward, dragPointsReward, 0, false));
}

// With currentDay 3 and dayUntilCollected 2, day 4 is still to come, day 2 is collected and day 3
// can be collected. The test for a coming day is made first, so it wins if both would apply.
void RewardBoxController::SetActiveState(int currentDay, int dayUntilCollected) {
    engine::Color tint = kCollectable;
    bool collectable = true;
    if (dayNumber > currentDay) {
        tint = kComing;
        collectable = false;
    } else if (dayNumber <= dayUntilCollected) {
        tint = kCollected;
        collectable = false;
    }
    if (auto* image = Object().GetComponent<engine::Image>()) image->color = tint;
    if (auto* button = Object().GetComponent<engine::Button>()) button->interactable = collectable;
}

void RewardBoxController::GetReward() {
    GameManager& gm = *GameManager::instance;
    if (!gm.playerData) return;
    // The credit and the day collected reach the file in one write, or neither.
    bool collected = false;
    // The lambda works on the locals by reference, and its result is read right after the call.
    gm.SavingStep([&] {
        collected = garage::CollectDay(*gm.playerData, dayNumber);
        if (!collected) return;  // a day still to come
        if (PointsManager::instance)
            PointsManager::instance->IncrementCredits(cashReward, dragPointsReward, 0, false);
        gm.SetPlayerData(gm.playerData);
    });
    // A refused day leaves the button, the colour and the garage display as they were.
    if (!collected) return;
    if (auto* button = Object().GetComponent<engine::Button>()) button->interactable = false;
    if (auto* image = Object().GetComponent<engine::Image>()) image->color = kCollected;
    if (engine::SceneObject* g = GetWorld().FindWithTag("GarageController"))
        if (auto* garage = g->GetComponent<GarageController>())
            garage->SeteazaUiCuDetaliileUtilizatorului();
}

void RewardBoxController::Describe(engine::Description<RewardBoxController>& d) {
    using T = RewardBoxController;
    d.Field("dayNumber", &T::dayNumber)
        .Field("cashReward", &T::cashReward)
        .Field("dragPointsReward", &T::dragPointsReward)
        .Field("dayNumberGUI", &T::dayNumberGUI)
        .Field("cashGUI", &T::cashGUI)
        .Field("dragPointsGUI", &T::dragPointsGUI)
        .Field("creditGUI", &T::creditGUI)
        .Operation("GetReward", &T::GetReward);
}

DS_REGISTER_COMPONENT(RewardBoxController);

}  // namespace game
