#include "game/core/PointsManager.h"

#include <cmath>
#include <limits>

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/GameSaverController.h"

namespace game {

engine::Ref<PointsManager> PointsManager::instance;

int32_t RewardToInt(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t WrappingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) +
                                static_cast<uint32_t>(static_cast<uint64_t>(b)));
}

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
    playerData = GameManager::instance->playerData;
    PlayerData& p = *playerData;
    int32_t c = RewardToInt(cashValue);
    int32_t d = RewardToInt(dragPointsValue);
    if (isDoubleUp) {
        p.cash = WrappingAdd(p.cash, c);
        p.dragPoints = WrappingAdd(p.dragPoints, d);
    }
    p.experience = WrappingAdd(p.experience, experienceValue);
    p.cash = WrappingAdd(p.cash, 2 * int64_t(c));
    p.dragPoints = WrappingAdd(p.dragPoints, 2 * int64_t(d));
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
