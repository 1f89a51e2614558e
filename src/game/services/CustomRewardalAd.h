#pragma once
// One rewarded advert slot: the service's advert object for its unit, reloaded after every
// show; the reward, or a failure to show, hands over to the advert manager's action.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace ads {
class Advert;
}

namespace game {

class CustomRewardalAd : public engine::Behaviour {
public:
    Ads adType = Ads::AndroidRewardDoubleUpIncome;
    std::string adUnitId;

    void SetupAd();
    void ShowAd();
    bool IsLoaded() const;

    static void Describe(engine::Description<CustomRewardalAd>& d);

private:
    std::shared_ptr<ads::Advert> ad;
};

}  // namespace game
