#pragma once
// One interstitial advert slot: closing the advert or failing to show it hands over to the
// advert manager's action.
#include "game/core/GameTypes.h"
#include "game/services/AdSlot.h"

namespace game {

class CustomInterstitialAd : public AdSlot {
public:
    Ads adType = Ads::AndroidInterstitialFailLevel;

    static void Describe(engine::Description<CustomInterstitialAd>& d);

protected:
    ads::AdFormat Format() const override;
    void HandEnding(ads::AdHandlers& handlers) override;
};

}  // namespace game
