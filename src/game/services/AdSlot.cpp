#include "game/services/AdSlot.h"

#include <algorithm>
#include <cmath>

#include "ads/AdService.h"
#include "engine/scene/World.h"
#include "game/services/MediationAdsManager.h"

namespace game {

namespace {

// Real seconds to wait before the next load after `failures` failed loads in a row: 2, 4, 8 ...
// and then a minute, so a service that is down is not asked every frame.
double RetryDelay(int failures) {
    int doublings = std::clamp(failures - 1, 0, 16);
    return std::min(2 * std::ldexp(1.0, doublings), 60.0);
}

}  // namespace

void AdSlot::SetupAd() {
    ads::AdService* service =
        MediationAdsManager::instance ? MediationAdsManager::instance->Service() : nullptr;
    if (!service) return;
    ad = service->CreateAdvert(adUnitId, Format());
    engine::Ref<AdSlot> self = this;
    ad->handlers.loaded = [self] {
        if (self) self->failedLoads_ = 0;
    };
    ad->handlers.failedToLoad = [self](const std::string&) {
        if (self) self->LoadFailed();
    };
    // Every advert shown starts loading the slot's next one at once.
    ad->handlers.shown = [self] {
        if (self && self->ad) self->ad->Load();
    };
    HandEnding(ad->handlers);
    // The manager hears that the advert has gone before the kind's action runs, so that the
    // action may ask for the next advert.
    auto closed = std::move(ad->handlers.closed);
    ad->handlers.closed = [self, closed] {
        if (self) self->Ended();
        if (closed) closed();
    };
    // An advert that failed to show is used up too: the slot loads its next one.
    auto failedToShow = std::move(ad->handlers.failedToShow);
    ad->handlers.failedToShow = [self, failedToShow](const std::string& error) {
        if (self) self->Ended();
        if (failedToShow) failedToShow(error);
        if (self && self->ad && !self->ad->IsLoaded()) self->ad->Load();
    };
    service->onImpression = [](const std::string&) {};
    ad->Load();
}

void AdSlot::LoadFailed() {
    ++failedLoads_;
    if (retryPending_) return;
    retryPending_ = true;
    // Real time: the game may be paused under a panel (a police stop) that offers this advert.
    retryAt_ = GetWorld().GetTime().unscaledTime + RetryDelay(failedLoads_);
}

void AdSlot::PerFrame() {
    if (!retryPending_ || GetWorld().GetTime().unscaledTime + 1e-9 < retryAt_) return;
    retryPending_ = false;
    if (ad && !ad->IsLoaded()) ad->Load();
}

void AdSlot::Ended() {
    if (MediationAdsManager::instance) MediationAdsManager::instance->AdvertEnded(*this);
}

void AdSlot::ShowAd() {
    if (ad && ad->IsLoaded()) ad->Show();
}

bool AdSlot::IsLoaded() const {
    return ad && ad->IsLoaded();
}

}  // namespace game
