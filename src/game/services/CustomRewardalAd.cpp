/*
 * Keeps one rewarded advert loaded and shows it on request, calling the advert manager when the
 * reward is earned or the showing fails. SetupAd must run after the manager has its service;
 * without one it leaves the slot empty, and ShowAd and IsLoaded then act as for an advert that is
 * not ready.
 */
#include "game/services/CustomRewardalAd.h"

#include "ads/AdService.h"
#include "game/services/MediationAdsManager.h"

namespace game {

namespace {
void Finished() {
    if (MediationAdsManager::instance) MediationAdsManager::instance->ActionsAfterAdsFinish();
}
void FailedToShow() {
    if (MediationAdsManager::instance) MediationAdsManager::instance->AdvertFailedToShow();
}
}  // namespace

void CustomRewardalAd::SetupAd() {
    ads::AdService* service =
        MediationAdsManager::instance ? MediationAdsManager::instance->Service() : nullptr;
    if (!service) return;
    ad = service->CreateAdvert(adUnitId, ads::AdFormat::Rewarded);
    engine::Ref<CustomRewardalAd> self = this;
    ad->handlers.loaded = [] {};
    ad->handlers.failedToLoad = [](const std::string&) {};
    ad->handlers.shown = [self] {
        if (self && self->ad) self->ad->Load();
    };
    // Failure has its own route because the manager treats it differently from a reward: it runs
    // the mission panel's action, but not a callback given to ShowRewardedAdFor.
    ad->handlers.failedToShow = [](const std::string&) { FailedToShow(); };
    // Closing a rewarded advert early earns nothing: only the reward runs the action.
    ad->handlers.userRewarded = [] { Finished(); };
    service->onImpression = [](const std::string&) {};
    ad->Load();
}

void CustomRewardalAd::ShowAd() {
    if (ad && ad->IsLoaded()) ad->Show();
}

bool CustomRewardalAd::IsLoaded() const {
    return ad && ad->IsLoaded();
}

void CustomRewardalAd::Describe(engine::Description<CustomRewardalAd>& d) {
    d.Field("adType", &CustomRewardalAd::adType)
        .Field("adUnitId", &CustomRewardalAd::adUnitId)
        .Operation("ShowAd", &CustomRewardalAd::ShowAd);
}

DS_REGISTER_COMPONENT(CustomRewardalAd);

}  // namespace game
