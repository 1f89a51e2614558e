#pragma once
// The only component that changes cash, drag points and experience; each change is saved.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "game/profile/PlayerData.h"

namespace game {

class PointsManager : public engine::Behaviour {
public:
    static engine::Ref<PointsManager> instance;

    // Until the first change this is a copy read from the file at the first frame.
    std::shared_ptr<PlayerData> playerData;

    void IncrementCredits(double cashValue, double dragPointsValue, int experienceValue,
                          bool isDoubleUp);
    void DecrementCredits(int value, Currency moneyType);
    int GetBoostCreditPower() const { return boostCreditPower; }
    void SaveCreditsToPlayer();

    void Created() override;
    void FirstFrame() override;

    static void Describe(engine::Description<PointsManager>& d);

private:
    int boostCreditPower = 0;
};

// What one reward puts on the balances: cash and drag points twice over, three times over with
// the doubled reward, experience once. IncrementCredits credits exactly this, and every screen
// that tells the player what they will get asks here rather than working it out again.
struct CreditedReward {
    int64_t cash = 0;
    int64_t dragPoints = 0;
    int32_t experience = 0;
};
CreditedReward CreditedFor(double cashValue, double dragPointsValue, int experienceValue,
                           bool isDoubleUp);
// "240$ + 24Dp", with " + 500Xp" when the reward carries experience.
std::string CreditedText(const CreditedReward& reward);

// Each 1500 experience is one profile level; the race types open by level.
constexpr int32_t kExperiencePerLevel = 1500;
int32_t LevelForExperience(int32_t experience);
// Raises the profile's level to what its experience has earned; a level is never taken away.
void RaiseLevel(PlayerData& p);

// A reward amount as the game credits it: the fraction dropped, toward zero. Amounts beyond
// the 32-bit range stop at its ends and NaN counts as 0, instead of undefined results.
int32_t RewardToInt(double value);
// Plain 32-bit addition that wraps around, as the balances always have, without undefined
// behaviour.
int32_t WrappingAdd(int32_t a, int64_t b);
// Takes a price off the balance of `moneyType`; any other value takes nothing. The balance is
// not checked: the callers' rules do that.
void Debit(PlayerData& p, int value, Currency moneyType);

}  // namespace game
