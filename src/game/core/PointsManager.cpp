/*
 * Works out rewards and prices and books them on the player's profile. The free functions do the
 * arithmetic without touching the game manager; IncrementCredits and DecrementCredits apply it to
 * the manager's profile and save at once through SetPlayerData. A failed write therefore leaves
 * them as an exception, with the profile already put back.
 */
#include "game/core/PointsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Text.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/GameSaverController.h"

namespace game {

engine::Ref<PointsManager> PointsManager::instance;

// Drops the fraction towards zero (12.9 gives 12, -12.9 gives -12) and pins values outside the
// int32 range to its ends, where a plain cast would be undefined.
int32_t RewardToInt(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Adds as unsigned because signed overflow is undefined: 2147483647 plus 1 becomes -2147483648.
int32_t WrappingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) +
                                static_cast<uint32_t>(static_cast<uint64_t>(b)));
}

CreditedReward CreditedFor(double cashValue, double dragPointsValue, int experienceValue,
                           bool isDoubleUp) {
    // Rewards are doubled as a rule and tripled with isDoubleUp. The fraction goes before
    // multiplying, so 100.7 credits 200 or 300, and the 64-bit product cannot overflow. Experience
    // is not multiplied.
    const int64_t times = isDoubleUp ? 3 : 2;
    return {times * RewardToInt(cashValue), times * RewardToInt(dragPointsValue), experienceValue};
}

std::string CreditedText(const CreditedReward& reward) {
    std::string text =
        engine::text::Int(reward.cash) + "$ + " + engine::text::Int(reward.dragPoints) + "Dp";
    if (reward.experience != 0) text += " + " + engine::text::Int(reward.experience) + "Xp";
    return text;
}

int32_t LevelForExperience(int32_t experience) {
    return experience > 0 ? experience / kExperiencePerLevel : 0;
}

void RaiseLevel(PlayerData& p) {
    // The level never drops here, even when the experience alone would give a lower one.
    p.level = std::max(p.level, LevelForExperience(p.experience));
}

// The value is widened before it is negated, so even the lowest int has a valid negative. Other
// currencies change nothing.
void Debit(PlayerData& p, int value, Currency moneyType) {
    if (moneyType == Currency::DragPoints)
        p.dragPoints = WrappingAdd(p.dragPoints, -int64_t(value));
    else if (moneyType == Currency::Cash)
        p.cash = WrappingAdd(p.cash, -int64_t(value));
}

void PointsManager::Created() {
    if (instance && instance.Get() != this) {
        GetWorld().Destroy(Object());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(Object());
}

void PointsManager::FirstFrame() {
    playerData = GameSaverController::LoadPlayer(GetWorld());
    boostCreditPower = 1;
}

void PointsManager::IncrementCredits(double cashValue, double dragPointsValue, int experienceValue,
                                     bool isDoubleUp) {
    // Fetched anew for each booking, replacing the separate copy FirstFrame read from the file.
    playerData = GameManager::instance->playerData;
    PlayerData& p = *playerData;
    const CreditedReward r = CreditedFor(cashValue, dragPointsValue, experienceValue, isDoubleUp);
    p.cash = WrappingAdd(p.cash, r.cash);
    p.dragPoints = WrappingAdd(p.dragPoints, r.dragPoints);
    p.experience = WrappingAdd(p.experience, r.experience);
    RaiseLevel(p);  // saved with the credit that earned it
    SaveCreditsToPlayer();
}

void PointsManager::DecrementCredits(int value, Currency moneyType) {
    playerData = GameManager::instance->playerData;
    Debit(*playerData, value, moneyType);
    SaveCreditsToPlayer();
}

void PointsManager::SaveCreditsToPlayer() {
    GameManager::instance->SetPlayerData(playerData);
}

void PointsManager::Describe(engine::Description<PointsManager>& d) {
    d.Operation("SaveCreditsToPlayer", &PointsManager::SaveCreditsToPlayer);
}

DS_REGISTER_COMPONENT(PointsManager);

}  // namespace game
