#pragma once
// The advert manager, a singleton across scene loads: starts the advertising service, sets up
// every advert slot once it has started, shows the slots that match a request and, when an
// advert has done its job, carries out the game's action for that request.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace ads {
class AdService;
}

namespace game {

class AdSlot;
class CustomInterstitialAd;
class CustomRewardalAd;

class MediationAdsManager : public engine::Behaviour {
public:
    static engine::Ref<MediationAdsManager> instance;

    std::vector<engine::Ref<CustomInterstitialAd>> interstitialAds;
    std::vector<engine::Ref<CustomRewardalAd>> rewardalAds;
    // The advertising settings (provider, identifiers), in the game data folder.
    std::string settingsFile = "ads_settings.json";

    // Shows the first loaded slot of kind `ad`. One advert shows at a time: a request while one
    // is on screen is refused and changes nothing, so rapid presses cannot stack adverts or pay
    // a reward twice.
    void ShowCustomAds(Ads ad, bool isRewardal);
    // A rewarded advert of kind `ad` whose reward runs `onReward` instead of the mission panel's
    // action, for callers outside the mission panel (the free city's quests). An advert closed
    // early or one that fails to show runs nothing: such a caller offers its single amount still.
    void ShowRewardedAdFor(Ads ad, std::function<void()> onReward);
    void ActionsAfterAdsFinish();
    // A slot's advert could not be shown: the mission panel's action runs as for a finished
    // advert; a request made with ShowRewardedAdFor runs nothing.
    void AdvertFailedToShow();
    void LoadAds();
    // A slot tells that its advert has left the screen (closed, or failed to show).
    void AdvertEnded(const AdSlot& slot);

    // Buttons bind one argument: these ask for a rewarded or an interstitial advert of a kind.
    void ShowRewardedAd(int ad) { ShowCustomAds(static_cast<Ads>(ad), true); }
    void ShowInterstitialAd(int ad) { ShowCustomAds(static_cast<Ads>(ad), false); }

    ads::AdService* Service() const { return service_.get(); }
    Ads SelectedAd() const { return selectedAd; }
    // Tests and tools may hand in a service before the first frame; otherwise the settings
    // file names the provider.
    void UseService(std::shared_ptr<ads::AdService> service, std::string gameId);

    void Created() override;
    void FirstFrame() override;

    static void Describe(engine::Description<MediationAdsManager>& d);

private:
    void Initialise();
    bool LoadSettings();
    void CallOnMissionPanel(const char* operation, engine::OpArg argument);

    std::string androidGameId;
    std::string iphoneGameId;  // carried for the other platform; not used here
    Ads selectedAd = Ads::AndroidInterstitialFailLevel;
    std::shared_ptr<ads::AdService> service_;
    std::function<void()> onReward_;  // set by ShowRewardedAdFor, cleared by ShowCustomAds
    engine::Ref<AdSlot> showing_;     // the slot whose advert is on screen
};

}  // namespace game
