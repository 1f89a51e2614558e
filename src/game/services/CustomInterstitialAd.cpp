/*
 * Supplies the interstitial format and points both endings, closed and failed to show, at one
 * helper that calls the advert manager.
 */
#include "game/services/CustomInterstitialAd.h"

#include "ads/AdService.h"
#include "game/services/MediationAdsManager.h"

namespace game {

namespace {
// The manager is looked up when the advert ends; with none there, nothing runs.
void Finished() {
    if (MediationAdsManager::instance) MediationAdsManager::instance->ActionsAfterAdsFinish();
}
}  // namespace

ads::AdFormat CustomInterstitialAd::Format() const {
    return ads::AdFormat::Interstitial;
}

void CustomInterstitialAd::HandEnding(ads::AdHandlers& handlers) {
    handlers.failedToShow = [](const std::string&) { Finished(); };
    handlers.closed = [] { Finished(); };
}

void CustomInterstitialAd::Describe(engine::Description<CustomInterstitialAd>& d) {
    d.Field("adType", &CustomInterstitialAd::adType);
    DescribeSlot(d);
}

DS_REGISTER_COMPONENT(CustomInterstitialAd);

}  // namespace game
