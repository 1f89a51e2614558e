/*
 * Supplies the rewarded format and splits the endings: the reward runs the manager's action, while
 * a failed show goes to a manager call of its own.
 */
#include "game/services/CustomRewardalAd.h"

#include "ads/AdService.h"
#include "game/services/MediationAdsManager.h"

namespace game {

namespace {
void Finished() {
    if (MediationAdsManager::instance) MediationAdsManager::instance->ActionsAfterAdsFinish();
}
// Kept apart from Finished because the manager answers a failure differently while a reward
// callback is stored.
void FailedToShow() {
    if (MediationAdsManager::instance) MediationAdsManager::instance->AdvertFailedToShow();
}
}  // namespace

ads::AdFormat CustomRewardalAd::Format() const {
    return ads::AdFormat::Rewarded;
}

void CustomRewardalAd::HandEnding(ads::AdHandlers& handlers) {
    handlers.failedToShow = [](const std::string&) { FailedToShow(); };
    // Closing a rewarded advert early earns nothing: only the reward runs the action.
    handlers.userRewarded = [] { Finished(); };
}

void CustomRewardalAd::Describe(engine::Description<CustomRewardalAd>& d) {
    d.Field("adType", &CustomRewardalAd::adType);
    DescribeSlot(d);
}

DS_REGISTER_COMPONENT(CustomRewardalAd);

}  // namespace game
