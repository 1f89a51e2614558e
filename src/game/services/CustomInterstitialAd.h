#pragma once
// One interstitial advert slot: the service's advert object for its unit, reloaded after every
// show; closing or failing to show hands over to the advert manager's action.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace ads {
class Advert;
}

namespace game {

class CustomInterstitialAd : public engine::Behaviour {
public:
    Ads adType = Ads::AndroidInterstitialFailLevel;
    std::string adUnitId;

    void SetupAd();
    void ShowAd();
    bool IsLoaded() const;

    static void Describe(engine::Description<CustomInterstitialAd>& d);

private:
    std::shared_ptr<ads::Advert> ad;
};

}  // namespace game
