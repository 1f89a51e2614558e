#include "game/services/AdSlot.h"

#include "ads/AdService.h"
#include "game/services/MediationAdsManager.h"

namespace game {

void AdSlot::SetupAd() {
    ads::AdService* service =
        MediationAdsManager::instance ? MediationAdsManager::instance->Service() : nullptr;
    if (!service) return;
    ad = service->CreateAdvert(adUnitId, Format());
    engine::Ref<AdSlot> self = this;
    ad->handlers.loaded = [] {};
    ad->handlers.failedToLoad = [](const std::string&) {};
    // Every advert shown starts loading the slot's next one at once.
    ad->handlers.shown = [self] {
        if (self && self->ad) self->ad->Load();
    };
    HandEnding(ad->handlers);
    service->onImpression = [](const std::string&) {};
    ad->Load();
}

void AdSlot::ShowAd() {
    if (ad && ad->IsLoaded()) ad->Show();
}

bool AdSlot::IsLoaded() const {
    return ad && ad->IsLoaded();
}

}  // namespace game
