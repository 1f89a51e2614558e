// The advert manager over the scripted provider: which requests show what, and which game
// action follows each outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "ads/HouseAdPanel.h"
#include "ads/HouseAdService.h"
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
    // Tests compare this whole list, so a second call, a missing call or a changed order fails as
    // surely as a wrong one.
    std::vector<std::string> calls;
    void HideFinishLevelModal(bool doubled) {
        calls.push_back(doubled ? "finish doubled" : "finish normal");
    }
    void ClosePoliceModal() { calls.push_back("police continue"); }
    // The type is local to this file, so code elsewhere can reach the two methods only through the
    // names registered here. Renaming a string breaks that link without a compile error.
    static void Describe(engine::Description<MissionPanelProbe>& d) {
        d.Operation("HideFinishLevelModal", &MissionPanelProbe::HideFinishLevelModal)
            .Operation("ClosePoliceModal", &MissionPanelProbe::ClosePoliceModal);
    }
};
DS_REGISTER_COMPONENT(MissionPanelProbe);

// One advert slot and its script. AdsWorld splits it: the kind goes to the slot's component, the
// outcomes go to the service's settings. Tests fill it by position, so the order of the fields
// matters.
struct Slot {
    ads::AdFormat format;
    Ads kind;
    ads::LoadOutcome load;
    ads::ShowOutcome show;
    // How many loads fail before the scripted load outcome applies. With 2, the first two loads
    // fail and the third follows `load`.
    int failsFirst = 0;
};

enum class Provider { Scripted, House };

// A world holding the panel, the manager and one child object per slot. The world owns the
// components behind the raw pointers. It is declared first and so destroyed last, after this
// struct's handle to the service that was built on its main thread object.
struct AdsWorld {
    engine::World world;
    game::MediationAdsManager* manager = nullptr;
    MissionPanelProbe* panel = nullptr;
    // Stays null with Provider::House, so tests of the house adverts count objects with
    // HouseAdverts() and must not read this.
    std::shared_ptr<ads::ScriptedAdService> service;

    // Runs no frame, so the service has not started when the constructor returns. Tests use that
    // gap to send an early request, set the time scale or replace the thread maker.
    explicit AdsWorld(const std::vector<Slot>& slots, bool initialiseFails = false,
                      Provider provider = Provider::Scripted) {
        engine::SceneObject& canvas = world.CreateObject("CasyCanvas");
        canvas.SetTag("CasyCanvas");
        panel = &canvas.AddComponent<MissionPanelProbe>();
        ads::AdSettings settings;
        settings.provider = "scripted";
        settings.initialiseFails = initialiseFails;
        engine::SceneObject& root = world.CreateObject("Ads");
        manager = &root.AddComponent<game::MediationAdsManager>();
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            // The same string names the service's unit, the scene object and the slot's adUnitId,
            // for example "unit0" for the first slot. That shared id ties a slot to its own
            // scripted outcomes.
            std::string unit = "unit" + std::to_string(i);
            settings.units.push_back({unit, s.format, s.load, s.show, s.failsFirst});
            engine::SceneObject& o = world.CreateObject(unit, &root);
            // The format alone picks the component and the list, whatever the kind says. This lets
            // a case put an interstitial kind on a rewarded slot.
            if (s.format == ads::AdFormat::Rewarded) {
                auto& slot = o.AddComponent<game::CustomRewardalAd>();
                slot.adType = s.kind;
                slot.adUnitId = unit;
                manager->rewardalAds.push_back(&slot);
            } else {
                auto& slot = o.AddComponent<game::CustomInterstitialAd>();
                slot.adType = s.kind;
                slot.adUnitId = unit;
                manager->interstitialAds.push_back(&slot);
            }
        }
        if (provider == Provider::House) {
            manager->UseService(std::make_shared<ads::HouseAdService>(world, settings), "5102317");
            return;
        }
        service = std::make_shared<ads::ScriptedAdService>(world.MainThread(), settings);
        manager->UseService(service, "5102317");
    }
    // The tests count 60 frames as one second of real time.
    void Frames(int n) { world.RunFrames(n); }
    size_t HouseAdverts() const { return world.FindAll("HouseAdvert").size(); }
};

constexpr auto kRewarded = ads::AdFormat::Rewarded;
constexpr auto kInterstitial = ads::AdFormat::Interstitial;
constexpr auto kLoads = ads::LoadOutcome::Loads;
// Interstitial cases use it too, where it just means the advert ran and closed. In slots whose
// load fails it is a filler that is not reached.
constexpr auto kWatched = ads::ShowOutcome::WatchedToEnd;

// The requested kind is kept apart from the slot's own kind, so a case can ask for something its
// single slot does not offer. An empty `expected` means the panel must not be called at all.
struct OutcomeCase {
    // Becomes the test's name suffix, so it must be unique among the cases and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    Slot slot;
    Ads request;
    bool isRewardal;
    std::vector<std::string> expected;
};

class AdOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(AdOutcomes, RequestLeadsToTheAction) {
    const OutcomeCase& c = GetParam();
    AdsWorld w({c.slot});
    w.Frames(3);  // started, then the slot loaded
    w.manager->ShowCustomAds(c.request, c.isRewardal);
    w.Frames(3);
    EXPECT_EQ(w.panel->calls, c.expected);
}

// Two outcomes are easy to confuse: a rewarded advert that fails to show still leads to "finish
// doubled", while one closed early leads to nothing. The last two cases each break one match,
// first the kind and then the list that is searched.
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
    // Long enough for the load to finish, so an early request that had been remembered would show
    // its advert here and raise the count above 0.
    w.Frames(3);
    EXPECT_TRUE(w.panel->calls.empty());
    EXPECT_EQ(w.service->ShowsStarted(), 0);
}

// The manager has to pass over unit0, whose load failed, and stop at the next loaded slot. Showing
// both loaded slots would make the first count 2.
TEST(AdsManager, OneRequestShowsTheFirstLoadedSlotOfTheKindAndItReloads) {
    AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, ads::LoadOutcome::Fails, kWatched},
                {kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched},
                {kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched}});
    w.Frames(3);
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    EXPECT_EQ(w.service->ShowsStarted(), 1) << "one request, one advert";
    EXPECT_EQ(w.panel->calls, std::vector<std::string>{"finish doubled"});
    // The show reloaded its slot, so a later request is served again.
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    // The count runs over the whole test: one show from the first request and one from this.
    EXPECT_EQ(w.service->ShowsStarted(), 2);
}

// Presses of a doubled-reward button while the house advert is on screen, from the mission
// panel and from the free city's quest panel: the advert on screen is the only one, and its
// reward pays what it was shown for, once.
TEST(AdsManager, RequestsWhileAnAdvertShowsAreRefused) {
    for (bool quest : {false, true}) {
        SCOPED_TRACE(quest ? "quest panel" : "mission panel");
        AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched}}, false,
                   Provider::House);
        std::vector<int> questRewards;
        // `n` is captured by value because the reward runs many frames after the press. The number
        // it stores tells which press was paid.
        auto press = [&](int n) {
            if (quest)
                w.manager->ShowRewardedAdFor(Ads::AndroidRewardDoubleUpIncome,
                                             [&questRewards, n] { questRewards.push_back(n); });
            else
                w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
        };
        w.Frames(3);
        // Press 0 opens the advert and presses 1 to 29 arrive while it is up, so 29 requests have
        // to be refused.
        for (int i = 0; i < 30; ++i) {
            press(i);
            w.Frames(1);  // long enough for the next advert to load
        }
        EXPECT_EQ(w.HouseAdverts(), 1u);
        w.Frames(5 * 60);  // watched to the end
        auto* panel = w.world.FindComponent<ads::HouseAdPanel>();
        // Ends the test here if there is no panel, since the next line dereferences it.
        ASSERT_NE(panel, nullptr);
        // The advert stays on screen after its time has run out, so the test has to close it
        // before the reward can be checked.
        panel->Close();
        w.Frames(2);
        EXPECT_EQ(w.HouseAdverts(), 0u);
        // Exactly {0} shows that the first press was paid once and that the refused presses left
        // no callback behind. On the quest path the caller's callback replaces the panel's action,
        // so the panel's list stays empty.
        EXPECT_EQ(questRewards, quest ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(w.panel->calls,
                  quest ? std::vector<std::string>{} : std::vector<std::string>{"finish doubled"});
        // Once it has gone, the next request is served.
        press(30);
        w.Frames(1);
        EXPECT_EQ(w.HouseAdverts(), 1u);
    }
}

// A slot whose loads fail keeps trying, 2, 4, 8 ... s apart and then every minute, in real
// time: a paused game (a police stop offers an advert) tries as often.
TEST(AdsManager, FailedLoadsAreTriedAgainAfterAGrowingDelayEvenWhilePaused) {
    struct Point {
        int seconds;
        int loads;
    };
    // Each point lies about a second after a load is due. Retries fall near 2, 6, 14, 30 and 62 s,
    // then 60 s apart at 122, 182 and 242. A delay that went on doubling to 64 s would come near
    // 126 and miss the point at 123.
    const Point points[] = {{1, 1},  {3, 2},   {7, 3},   {15, 4}, {31, 5},
                            {63, 6}, {123, 7}, {183, 8}, {243, 9}};
    // Scale 0 is the paused game. Both scales must meet the same table, which fails if the retry
    // delay is measured in scaled time.
    for (float scale : {1.0f, 0.0f}) {
        AdsWorld w(
            {{kRewarded, Ads::AndroidRewardDoubleUpIncome, ads::LoadOutcome::Fails, kWatched}});
        w.world.GetTime().timeScale = scale;
        int now = 0;
        for (Point p : points) {
            // Points are times since the start, so only the difference is run: from 1 s to 3 s is
            // 120 frames.
            w.Frames((p.seconds - now) * 60);
            now = p.seconds;
            EXPECT_EQ(w.service->LoadsStarted(), p.loads)
                << p.seconds << " s, time scale " << scale;
        }
    }
}

TEST(AdsManager, AnAdvertThatFailedToLoadAtFirstServesTheDoubledRewardLater) {
    AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched, 2}});
    w.Frames(3);
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    EXPECT_TRUE(w.panel->calls.empty());
    // With the 6 frames already run this reaches about 7.1 s, past the third load at about 6 s,
    // the first one scripted to succeed.
    w.Frames(7 * 60);  // tried again after 2 s and after 4 more
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    EXPECT_EQ(w.panel->calls, std::vector<std::string>{"finish doubled"});
}

// There is a single slot, so the second round can start a show only if the failed one was followed
// by a new load. A show that fails still counts as started.
TEST(AdsManager, AnAdvertThatFailedToShowIsLoadedAgain) {
    AdsWorld w(
        {{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, ads::ShowOutcome::FailsToShow}});
    for (int round = 1; round <= 2; ++round) {
        w.Frames(3);
        w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
        w.Frames(3);
        EXPECT_EQ(w.service->ShowsStarted(), round);
    }
}

TEST(AdsManager, NoThreadForTheServiceIsLoggedOnceAndTheGameGoesOnWithoutAdverts) {
    AdsWorld w({{kRewarded, Ads::AndroidRewardDoubleUpIncome, kLoads, kWatched}});
    // Must be set before the first frame, when the service starts. The lambda names its return
    // type because a body that only throws would be deduced as void.
    w.world.MainThread().SetThreadMaker([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    w.Frames(1);
    ASSERT_EQ(w.world.MainThread().InFlight(), 0u) << "the next frame would wait for ever";
    w.Frames(3);
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    EXPECT_TRUE(w.panel->calls.empty());
    EXPECT_EQ(w.service->ShowsStarted(), 0);
    const auto& lines = w.world.GetLog().Lines();
    // Counted after the later frames and the request, so a message repeated per frame or per
    // request would fail here.
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("MediationAdsManager") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(w.world.GetLog().Contains(ads::kNoWorker));
}

// The slot itself is scripted to load and be watched, so the silence can come only from the failed
// start.
TEST(AdsManager, FailedStartIsLoggedAndNothingShows) {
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
    // A Ref tests false once its object is destroyed, whereas the plain reference `again` would
    // dangle after the next frame.
    engine::Ref<engine::SceneObject> second = &again;
    again.AddComponent<game::MediationAdsManager>();
    w.Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(game::MediationAdsManager::instance.Get(), w.manager);
    // The first manager's slot was loaded before the second manager appeared, so this shows that
    // the removal left its slots and service working.
    w.manager->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
    w.Frames(3);
    EXPECT_EQ(w.panel->calls, std::vector<std::string>{"finish doubled"});
}

}  // namespace
