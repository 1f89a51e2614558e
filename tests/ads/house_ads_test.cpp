// The embedded provider: its start, loading through the main-thread queue, and the full-screen
// panel's close and reward rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "ads/HouseAdPanel.h"
#include "ads/HouseAdService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

// All but the last test build a fresh world and service, take an advert whose callbacks append
// short words to one event list, and step frames by hand before comparing that list. A full run
// goes in order: create the advert, Load, one frame for the result to arrive, Show, frames for the
// countdown, then a press on the close control. Since the list keeps order, comparing it whole
// also catches callbacks that come twice or too many.
struct HouseWorld {
    engine::World world;
    ads::HouseAdService service;
    std::vector<std::string> events;

    // Members are built in declaration order, so world must stay above service, which takes it
    // here. Settings is static and needs nothing from the half-built object.
    HouseWorld() : service(world, Settings()) {}

    static ads::AdSettings Settings() {
        ads::AdSettings s;
        s.units = {{"Interstitial_Android", ads::AdFormat::Interstitial},
                   {"Rewarded_Android", ads::AdFormat::Rewarded}};
        // The tests' waits are picked around these two limits: 1 s and 3.1 s for closing, 2 s and
        // 5.1 s for the reward.
        s.closeAfterSeconds = 3;
        s.rewardAfterSeconds = 5;
        s.houseAdverts = {{"Garage", "New cars", {0.5f, 0.1f, 0.1f, 1}, ""}};
        return s;
    }

    // The handlers capture this, so the fixture must stay at one address while an advert can still
    // call back. Error texts are dropped; only the kind of event is recorded.
    std::shared_ptr<ads::Advert> Advert(const std::string& unit, ads::AdFormat format) {
        auto ad = service.CreateAdvert(unit, format);
        ad->handlers.loaded = [this] { events.push_back("loaded"); };
        ad->handlers.failedToLoad = [this](const std::string&) { events.push_back("no fill"); };
        ad->handlers.shown = [this] { events.push_back("shown"); };
        ad->handlers.failedToShow = [this](const std::string&) { events.push_back("not shown"); };
        ad->handlers.closed = [this] { events.push_back("closed"); };
        ad->handlers.userRewarded = [this] { events.push_back("rewarded"); };
        return ad;
    }
    // False can mean no panel, no button or a refused click, so a test that expects a refusal
    // checks first that the panel is there.
    bool Press() {
        engine::SceneObject* close = world.Find("HouseAdvert/Close");
        auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
        return button && button->Click();
    }
    // Counts 60 frames to the second. The added half rounds to the nearest frame, as the cast
    // alone would cut 125.99 to 125.
    void Seconds(double s) { world.RunFrames(static_cast<int>(s * 60 + 0.5)); }
};

TEST(HouseAds, StartNeedsASevenDigitGameId) {
    struct Case {
        const char* id;
        bool ok;
    };
    // The refused ids are empty, too short, seven characters with a letter among them, and one
    // digit too long, so both length and content are tested.
    for (Case c : {Case{"5102317", true}, Case{"", false}, Case{"51023", false},
                   Case{"51023x7", false}, Case{"51023170", false}}) {
        HouseWorld w;
        std::string result;
        w.service.Initialize(
            {c.id}, [&] { result = "started"; },
            [&](const std::string& e) { result = "failed: " + e; });
        EXPECT_EQ(result, "") << "the start must complete later, on the main thread";
        w.world.RunFrames(1);
        // Finding the word at position 0 means the result starts with it, whatever reason follows
        // "failed". A callback that never came leaves the result empty and fails too.
        EXPECT_EQ(result.rfind(c.ok ? "started" : "failed", 0), 0u) << c.id << ": " << result;
    }
}

TEST(HouseAds, WithoutAThreadTheStartAndTheLoadFailLaterAndALaterLoadWorks) {
    HouseWorld w;
    // This is the error std::thread itself throws when the system cannot start another thread.
    w.world.MainThread().SetThreadMaker([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    std::string result;
    w.service.Initialize(
        {"5102317"}, [&] { result = "started"; }, [&](const std::string& e) { result = e; });
    auto ad = w.Advert("Rewarded_Android", ads::AdFormat::Rewarded);
    ad->Load();
    EXPECT_EQ(w.world.MainThread().InFlight(), 0u);
    w.world.RunFrames(1);
    EXPECT_EQ(result, ads::kNoWorker);
    EXPECT_EQ(w.events, std::vector<std::string>{"no fill"});
    w.world.MainThread().SetThreadMaker({});
    // The same advert is loaded again without a second Initialize, so neither the failed load nor
    // the failed start may block it.
    ad->Load();
    w.world.RunFrames(1);
    EXPECT_EQ(w.events, (std::vector<std::string>{"no fill", "loaded"}));
}

TEST(HouseAds, UnknownUnitFailsToLoad) {
    HouseWorld w;
    auto ad = w.Advert("Nope", ads::AdFormat::Rewarded);
    ad->Load();
    w.world.RunFrames(1);
    EXPECT_EQ(w.events, std::vector<std::string>{"no fill"});
    EXPECT_FALSE(ad->IsLoaded());
}

TEST(HouseAds, InterstitialClosesOnlyAfterItsCountdown) {
    HouseWorld w;
    auto ad = w.Advert("Interstitial_Android", ads::AdFormat::Interstitial);
    ad->Load();
    w.world.RunFrames(1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a shown advert is used up";
    ASSERT_NE(w.world.Find("HouseAdvert"), nullptr);
    w.Seconds(1);
    EXPECT_FALSE(w.Press()) << "the close control shows before the countdown has run";
    // 126 more frames after the first 60 make 3.1 s, just past the 3 s limit.
    w.Seconds(2.1);
    EXPECT_TRUE(w.Press());
    w.world.RunFrames(1);
    EXPECT_EQ(w.world.Find("HouseAdvert"), nullptr);
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded", "shown", "closed"}));
}

TEST(HouseAds, RewardOnlyWhenWatchedToTheEnd) {
    for (double watched : {2.0, 5.1}) {
        HouseWorld w;
        auto ad = w.Advert("Rewarded_Android", ads::AdFormat::Rewarded);
        ad->Load();
        w.world.RunFrames(1);
        ad->Show();
        w.world.GetTime().timeScale = 0;  // a paused game still counts the advert down
        w.Seconds(watched);
        EXPECT_TRUE(w.Press()) << "a rewarded advert can always be skipped";
        // Exactly one reward counts, so a reward paid twice fails the 5.1 s case.
        bool rewarded = std::count(w.events.begin(), w.events.end(), "rewarded") == 1;
        EXPECT_EQ(rewarded, watched > 5) << "watched " << watched << " s";
        // No frame runs between the two presses, so the first click must already put the control
        // out of reach.
        EXPECT_FALSE(w.Press()) << "the panel is gone";
    }
}

TEST(HouseAds, ShowingAnUnloadedAdvertFails) {
    HouseWorld w;
    auto ad = w.Advert("Rewarded_Android", ads::AdFormat::Rewarded);
    ad->Show();
    w.world.RunFrames(1);
    EXPECT_EQ(w.events, std::vector<std::string>{"not shown"});
    EXPECT_EQ(w.world.Find("HouseAdvert"), nullptr);
}

TEST(HouseAds, AnAdvertWithAPictureShowsItBesideItsText) {
    for (const char* picture : {"advert_garage", ""}) {
        engine::World world;
        ads::HouseAdvert advert{"Garage", "New cars", {0.5f, 0.1f, 0.1f, 1}, picture};
        // Opens the panel directly, with no service or loading, so only its layout is tested.
        ads::HouseAdPanel::Open(world, advert, ads::AdFormat::Rewarded, 5);
        engine::SceneObject* shown = world.Find("HouseAdvert/Card/Picture");
        if (*picture) {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->GetComponent<engine::Image>()->sprite, picture);
        } else {
            EXPECT_EQ(shown, nullptr);
        }
        EXPECT_NE(world.Find("HouseAdvert/Card/Title"), nullptr) << picture;
    }
}

}  // namespace
