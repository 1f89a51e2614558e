#pragma once
// One rewarded advert slot: the reward, or a failure to show, hands over to the advert
// manager's action.
#include "game/core/GameTypes.h"
#include "game/services/AdSlot.h"

namespace game {

class CustomRewardalAd : public AdSlot {
public:
    Ads adType = Ads::AndroidRewardDoubleUpIncome;

    static void Describe(engine::Description<CustomRewardalAd>& d);

protected:
    ads::AdFormat Format() const override;
    void HandEnding(ads::AdHandlers& handlers) override;
};

}  // namespace game
