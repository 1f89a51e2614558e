/*
 * Keeps one interstitial advert loaded and shows it on request. SetupAd does nothing until the
 * advert manager has a service; it then creates the advert, sets its handlers and only afterwards
 * starts the first load. Closing the advert and failing to show it both end in the manager's
 * ActionsAfterAdsFinish.
 */
#include "game/services/CustomInterstitialAd.h"

#include "ads/AdService.h"
#include "game/services/MediationAdsManager.h"

namespace game {

namespace {
void Finished() {
    if (MediationAdsManager::instance) MediationAdsManager::instance->ActionsAfterAdsFinish();
}
}  // namespace

void CustomInterstitialAd::SetupAd() {
    ads::AdService* service =
        MediationAdsManager::instance ? MediationAdsManager::instance->Service() : nullptr;
    if (!service) return;
    ad = service->CreateAdvert(adUnitId, ads::AdFormat::Interstitial);
    // The advert may call back after this component is gone, so the handler holds a Ref and tests
    // it instead of using a bare this.
    engine::Ref<CustomInterstitialAd> self = this;
    ad->handlers.loaded = [] {};
    ad->handlers.failedToLoad = [](const std::string&) {};
    // Every advert shown starts loading the slot's next one at once.
    ad->handlers.shown = [self] {
        if (self && self->ad) self->ad->Load();
    };
    ad->handlers.failedToShow = [](const std::string&) { Finished(); };
    ad->handlers.closed = [] { Finished(); };
    service->onImpression = [](const std::string&) {};
    ad->Load();
}

void CustomInterstitialAd::ShowAd() {
    // A request made before the advert has loaded is dropped, not queued.
    if (ad && ad->IsLoaded()) ad->Show();
}

bool CustomInterstitialAd::IsLoaded() const {
    return ad && ad->IsLoaded();
}

void CustomInterstitialAd::Describe(engine::Description<CustomInterstitialAd>& d) {
    d.Field("adType", &CustomInterstitialAd::adType)
        .Field("adUnitId", &CustomInterstitialAd::adUnitId)
        .Operation("ShowAd", &CustomInterstitialAd::ShowAd);
}

DS_REGISTER_COMPONENT(CustomInterstitialAd);

}  // namespace game
