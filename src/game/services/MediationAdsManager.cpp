/*
 * Picks an advertising service, has the slots load once it has started, and turns the end of an
 * advert into a game action. The first frame starts the service, and its success callback calls
 * LoadAds. A request goes through ShowCustomAds, which notes the kind in selectedAd and the slot
 * in showing_; the slot's handlers come back through ActionsAfterAdsFinish or AdvertFailedToShow.
 * What runs then depends on selectedAd and onReward_, so a new request is refused while showing_
 * is set.
 */
#include "game/services/MediationAdsManager.h"

#include <exception>

#include "ads/AdService.h"
#include "ads/AdSettings.h"
#include "ads/HouseAdService.h"
#include "ads/ScriptedAdService.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/services/CustomInterstitialAd.h"
#include "game/services/CustomRewardalAd.h"

namespace game {

engine::Ref<MediationAdsManager> MediationAdsManager::instance;

void MediationAdsManager::Created() {
    // A second manager destroys its whole object and returns before it touches instance, so the
    // first one keeps its service and slots.
    if (instance && instance.Get() != this) {
        GetWorld().Destroy(Object());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(Object());
}

void MediationAdsManager::FirstFrame() {
    Initialise();
}

// With service_ set, Initialise skips LoadSettings, so gameId is what the service starts with and
// the settings file is not read.
void MediationAdsManager::UseService(std::shared_ptr<ads::AdService> service, std::string gameId) {
    service_ = std::move(service);
    androidGameId = std::move(gameId);
}

// Notes go to the log even when the load fails. False leaves service_ null, and Initialise then
// stops without starting anything. Only the exact text "scripted" selects the scripted service;
// any other provider gets the house service.
bool MediationAdsManager::LoadSettings() {
    engine::World& world = GetWorld();
    auto folder = world.Service<engine::SceneManager>().Loader().DataFolder();
    ads::AdSettingsResult r = ads::LoadAdSettings(folder / settingsFile);
    for (const std::string& note : r.notes) world.GetLog().Write("MediationAdsManager: " + note);
    if (!r.settings) {
        world.GetLog().Write("MediationAdsManager: " + r.error + "; no adverts in this run");
        return false;
    }
    androidGameId = r.settings->androidGameId;
    iphoneGameId = r.settings->iphoneGameId;
    if (r.settings->provider == "scripted")
        service_ = std::make_shared<ads::ScriptedAdService>(world.MainThread(), *r.settings);
    else
        service_ = std::make_shared<ads::HouseAdService>(world, *r.settings);
    return true;
}

void MediationAdsManager::Initialise() {
    if (!service_ && !LoadSettings()) return;
    // The callbacks hold a Ref instead of this because the service may answer after the manager is
    // gone; they test it first and then do nothing.
    engine::Ref<MediationAdsManager> self = this;
    ads::InitOptions options;
    options.gameId = androidGameId;
    service_->Initialize(
        options,
        [self] {
            if (!self) return;
            // Keeps an exception from a slot's setup out of the service that made the call. The
            // throw ends LoadAds, so slots after the failing one are not set up by this call.
            try {
                self->LoadAds();
            } catch (const std::exception& e) {
                self->GetWorld().GetLog().Write(std::string("MediationAdsManager: ") + e.what());
            }
        },
        [self](const std::string& error) {
            if (self)
                self->GetWorld().GetLog().Write("MediationAdsManager: " + error +
                                                "; no adverts in this run");
        });
}

void MediationAdsManager::LoadAds() {
    for (auto& slot : interstitialAds)
        if (slot) slot->SetupAd();
    for (auto& slot : rewardalAds)
        if (slot) slot->SetupAd();
}

void MediationAdsManager::ShowCustomAds(Ads ad, bool isRewardal) {
    if (showing_) return;
    selectedAd = ad;
    // Drops the callback of an earlier ShowRewardedAdFor, so a plain request ends in the mission
    // panel's action.
    onReward_ = nullptr;
    // Generic because the two lists hold different slot types. Slots are tried in list order; if
    // none of the kind is loaded, nothing shows and showing_ stays null, so the next request is
    // accepted.
    auto showFirstLoaded = [&](auto& slots) {
        for (auto& slot : slots) {
            if (!slot || slot->adType != ad || !slot->IsLoaded()) continue;
            // Set first: a provider may report the end from inside the show.
            showing_ = slot.Get();
            slot->ShowAd();
            return;
        }
    };
    if (isRewardal)
        showFirstLoaded(rewardalAds);
    else
        showFirstLoaded(interstitialAds);
}

void MediationAdsManager::ShowRewardedAdFor(Ads ad, std::function<void()> onReward) {
    if (showing_) return;
    ShowCustomAds(ad, true);
    onReward_ = std::move(onReward);
}

// Compares the slot itself, so a report from some other slot cannot free the manager while an
// advert is still on screen.
void MediationAdsManager::AdvertEnded(const AdSlot& slot) {
    if (showing_.Get() == &slot) showing_ = nullptr;
}

void MediationAdsManager::AdvertFailedToShow() {
    if (onReward_) return;
    ActionsAfterAdsFinish();
}

void MediationAdsManager::ActionsAfterAdsFinish() {
    if (onReward_) {
        // A copy: the call may make the next request, which replaces onReward_.
        std::function<void()> reward = onReward_;
        reward();
        return;
    }
    // The kind of the last accepted request picks the panel call: AndroidInterstitialFinishLevel
    // passes false to HideFinishLevelModal, AndroidRewardDoubleUpIncome passes true to the same
    // operation. AndroidInterstitialFailLevel asks nothing of the panel.
    switch (selectedAd) {
        case Ads::AndroidInterstitialFinishLevel:
            CallOnMissionPanel("HideFinishLevelModal", false);
            break;
        case Ads::AndroidRewardDoubleUpIncome:
            CallOnMissionPanel("HideFinishLevelModal", true);
            break;
        case Ads::AndroidRewardFailLevelPoliceContinue:
            CallOnMissionPanel("ClosePoliceModal", engine::OpArg{});
            break;
        case Ads::AndroidInterstitialFailLevel:
            break;
    }
}

// The mission panel is reached through its tag and its bindable operations, as its buttons
// reach it, so the advert manager needs no knowledge of the level's code.
void MediationAdsManager::CallOnMissionPanel(const char* operation, engine::OpArg argument) {
    engine::World& world = GetWorld();
    engine::SceneObject* panel = world.FindWithTag("CasyCanvas");
    if (!panel) {
        world.GetLog().Write(std::string("MediationAdsManager: no mission panel for ") + operation);
        return;
    }
    // Components are tried in order and the first live one that has the operation takes the call;
    // later ones with the same operation are not reached.
    for (auto& c : panel->Components()) {
        if (!c->IsAlive()) continue;
        const engine::OperationInfo* op = c->Type().FindOperation(operation);
        if (!op) continue;
        world.Guard(*c, operation, [&] { op->call(*c, argument); });
        return;
    }
    world.GetLog().Write(std::string("MediationAdsManager: the mission panel has no ") + operation);
}

// ShowRewardedAdFor is not among the operations listed here: its callback can only come from code.
void MediationAdsManager::Describe(engine::Description<MediationAdsManager>& d) {
    d.Field("interstitialAds", &MediationAdsManager::interstitialAds)
        .Field("rewardalAds", &MediationAdsManager::rewardalAds)
        .Field("settingsFile", &MediationAdsManager::settingsFile)
        .Operation("ShowRewardedAd", &MediationAdsManager::ShowRewardedAd)
        .Operation("ShowInterstitialAd", &MediationAdsManager::ShowInterstitialAd)
        .Operation("ActionsAfterAdsFinish", &MediationAdsManager::ActionsAfterAdsFinish)
        .Operation("LoadAds", &MediationAdsManager::LoadAds);
}

DS_REGISTER_COMPONENT(MediationAdsManager);

}  // namespace game
