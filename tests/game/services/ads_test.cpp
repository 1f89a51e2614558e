// The advert manager over the scripted provider: which requests show what, and which game
// action follows each outcome.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ads/ScriptedAdService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/services/CustomInterstitialAd.h"
#include "game/services/CustomRewardalAd.h"
#include "game/services/MediationAdsManager.h"

namespace {

using game::Ads;

// Stands in for the level's mission panel: records the calls the manager makes on it.
class MissionPanelProbe : public engine::Behaviour {
public:
    // Kept in call order and compared as a whole, so a missing, extra or misplaced call fails the
    // test.
    std::vector<std::string> calls;
    void HideFinishLevelModal(bool doubled) {
        calls.push_back(doubled ? "finish doubled" : "finish normal");
    }
    void ClosePoliceModal() { calls.push_back("police continue"); }
    // Publishes the two methods under string names for callers that do not know this class. The
    // strings have to match the names those callers use, whatever the C++ methods are called.
    static void Describe(engine::Description<MissionPanelProbe>& d) {
        d.Operation("HideFinishLevelModal", &MissionPanelProbe::HideFinishLevelModal)
            .Operation("ClosePoliceModal", &MissionPanelProbe::ClosePoliceModal);
    }
};
DS_REGISTER_COMPONENT(MissionPanelProbe);

// One advert slot and its scripted fate. Format and kind are independent, which lets a case put an
// interstitial kind into a rewarded slot.
struct Slot {
    ads::AdFormat format;
    Ads kind;
    ads::LoadOutcome load;
    ads::ShowOutcome show;
};

// A bare world with just the canvas, the manager and its slots. The world is declared first and so
// destroyed last, after the service that was built on its main thread; keep that order. The raw
// pointers refer to components owned by the world.
struct AdsWorld {
    engine::World world;
    game::MediationAdsManager* manager = nullptr;
    MissionPanelProbe* panel = nullptr;
    std::shared_ptr<ads::ScriptedAdService> service;

    // Builds the scene first and the service last. No frame runs in here, so a test begins with
    // the service handed over but not yet started.
    explicit AdsWorld(const std::vector<Slot>& slots, bool initialiseFails = false) {
        engine::SceneObject& canvas = world.CreateObject("CasyCanvas");
        // Nothing below hands the panel to the manager, so the canvas has to be recognisable from
        // the scene itself.
        canvas.SetTag("CasyCanvas");
        panel = &canvas.AddComponent<MissionPanelProbe>();
        ads::AdSettings settings;
        settings.provider = "scripted";
        settings.initialiseFails = initialiseFails;
        engine::SceneObject& root = world.CreateObject("Ads");
        manager = &root.AddComponent<game::MediationAdsManager>();
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            // The same id goes into the settings, the object's name and the slot's adUnitId, for
            // example "unit0" for the first slot. It is what ties a slot to its scripted outcome.
            std::string unit = "unit" + std::to_string(i);
            settings.units.push_back({unit, s.format, s.load, s.show});
            engine::SceneObject& o = world.CreateObject(unit, &root);
            if (s.format == ads::AdFormat::Rewarded) {
                auto& slot = o.AddComponent<game::CustomRewardalAd>();
                slot.adType = s.kind;
                slot.adUnitId = unit;
                // Rewarded and interstitial slots go into separate lists, so a slot is reached
                // just by requests for its own format.
                manager->rewardalAds.push_back(&slot);
            } else {
                auto& slot = o.AddComponent<game::CustomInterstitialAd>();
                slot.adType = s.kind;
                slot.adUnitId = unit;
                manager->interstitialAds.push_back(&slot);
            }
        }
        // Made after the loop, when settings.units is complete; made earlier, it could miss units.
        service = std::make_shared<ads::ScriptedAdService>(world.MainThread(), settings);
        manager->UseService(service, "5102317");
    }
    void Frames(int n) { world.RunFrames(n); }
};

constexpr auto kRewarded = ads::AdFormat::Rewarded;
constexpr auto kInterstitial = ads::AdFormat::Interstitial;
constexpr auto kLoads = ads::LoadOutcome::Loads;
// The interstitial cases use this outcome too, where it stands for an advert that was shown and
// then closed.
constexpr auto kWatched = ads::ShowOutcome::WatchedToEnd;

// The slot's own kind and the requested kind are separate fields, so that a case can ask for a
// kind the slot does not have. An empty expected list means that no call may reach the panel.
struct OutcomeCase {
    const char* name;
    Slot slot;
    Ads request;
    bool isRewardal;
    std::vector<std::string> expected;
};

class AdOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(AdOutcomes, RequestLeadsToTheAction) {
    const OutcomeCase& c = GetParam();
    // The inner braces make a list of one slot; each case gets a fresh world, so no calls carry
    // over.
    AdsWorld w({c.slot});
    w.Frames(3);  // started, then the slot loaded
    w.manager->ShowCustomAds(c.request, c.isRewardal);
    // The outcome arrives in later frames, not within the request, so the panel is checked after
    // these.
    w.Frames(3);
    EXPECT_EQ(w.panel->calls, c.expected);
}

// Failing to show leads to the same action as watching to the end, while closing early or never
// loading leads to none. The case names become part of the test names, so they must be unique and
// hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdOutcomes,
    ::testing::Values(
        OutcomeCase{"RewardedWatched",
                    {kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched},
                    Ads::AndroidRewardDoubleUpIncome,
                    true,
                    {"finish doubled"}},
        OutcomeCase{
            "RewardedClosedEarly",
            {kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, ads::ShowOutcome::ClosedEarly},
            Ads::AndroidRewardDoubleUpIncome,
            true,
            {}},
        OutcomeCase{
            "RewardedFailsToShow",
            {kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, ads::ShowOutcome::FailsToShow},
            Ads::AndroidRewardDoubleUpIncome,
            true,
            {"finish doubled"}},
        OutcomeCase{
            "RewardedNeverLoaded",
            {kRewarded, Ads::AndroidRewardDoubleUpIncome, ads::LoadOutcome::Fails, kWatched},
            Ads::AndroidRewardDoubleUpIncome,
            true,
            {}},
        OutcomeCase{"PoliceContinue",
                    {kRewarded, Ads::AndroidRewardFailLevelPoliceContinue, kLoads, kWatched},
                    Ads::AndroidRewardFailLevelPoliceContinue,
                    true,
                    {"police continue"}},
        OutcomeCase{"InterstitialFinishLevelClosed",
                    {kInterstitial, Ads::AndroidInterstitialFinishLevel, kLoads, kWatched},
                    Ads::AndroidInterstitialFinishLevel,
                    false,
                    {"finish normal"}},
        OutcomeCase{"InterstitialFailLevelRunsNothing",
                    {kInterstitial, Ads::AndroidInterstitialFailLevel, kLoads, kWatched},
                    Ads::AndroidInterstitialFailLevel,
                    false,
                    {}},
        OutcomeCase{"OtherKindIsNotShown",
                    {kRewarded, Ads::AndroidRewardFailLevelPoliceContinue, kLoads, kWatched},
                    Ads::AndroidRewardDoubleUpIncome,
                    true,
                    {}},
        OutcomeCase{"RewardedSlotsAreNotAskedForInterstitials",
                    {kRewarded, Ads::AndroidInterstitialFinishLevel, kLoads, kWatched},
                    Ads::AndroidInterstitialFinishLevel,
                    false,
                    {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdsManager, RequestBeforeTheAdvertHasLoadedChangesNothing) {
    AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched}});
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);  // not started yet
    w.Frames(1);  // the start completes; the slots begin to load
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    EXPECT_TRUE(w.panel->calls.empty());
    // Neither request is kept for later. Four frames have run by now, one more than the three in
    // which a slot becomes ready elsewhere, and still no show has started.
    EXPECT_EQ(w.service->ShowsStarted(), 0);
}

TEST(AdsManager, EveryLoadedSlotOfTheKindIsShownAndReloads) {
    AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched},
                {kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched}});
    w.Frames(3);
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    // One request, two shows: the manager does not stop at the first slot that matches.
    EXPECT_EQ(w.service->ShowsStarted(), 2);
    // Each show reloaded its slot, so a later request shows both again.
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    // The counter runs on from the first request, so two more shows make four.
    EXPECT_EQ(w.service->ShowsStarted(), 4);
}

TEST(AdsManager, FailedStartIsLoggedAndNothingShows) {
    // The slot itself is scripted to load, so the refused start is the sole reason that nothing
    // shows.
    AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched}}, true);
    w.Frames(3);
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    EXPECT_TRUE(w.panel->calls.empty());
    EXPECT_EQ(w.service->ShowsStarted(), 0);
    EXPECT_TRUE(w.world.GetLog().Contains("refused to start")) << "the failure is not logged";
}

TEST(AdsManager, SecondManagerRemovesItselfAndTheFirstKeepsItsSlots) {
    AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched}});
    w.Frames(3);
    engine::SceneObject& again = w.world.CreateObject("AdsAgain");
    // A Ref turns false once its object is gone, which a plain reference could not tell; the check
    // after the next frame relies on this.
    engine::Ref<engine::SceneObject> second = &again;
    // The second manager is given no slots and no service. Had it replaced the first, the request
    // at the end would find nothing to show.
    again.AddComponent<game::MediationAdsManager>();
    w.Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(game::MediationAdsManager::instance.Get(), w.manager);
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    // Exactly one entry: the request was answered once, by the first manager's slot.
    EXPECT_EQ(w.panel->calls, std::vector<std::string>{"finish doubled"});
}

}  // namespace
