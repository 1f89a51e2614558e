// The tuning screen and the reward panel on a small menu: which parts stay fitted after an
// installation, what a part costs, the saved part ids, the saved parts put back when the garage
// shows a car, the wheel preview, the daily boxes over days and the link rewards.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/RewardBoxController.h"
#include "game/frontend/SendToLinkController.h"
#include "game/frontend/TuningOptionHolderController.h"
#include "game/profile/ProfileStore.h"
#include "game/vehicle/TuningOptionCarManagerController.h"
#include "game/vehicle/TuningOptionController.h"
#include "vehiclekit/control/VehicleController.h"

using namespace game;
using gametest::GameWorld;

namespace {

std::string Fixture(const char* name) {
    return gametest::ReadFixture(std::string("frontend/fixtures/") + name);
}

constexpr int64_t kNoon = 639000000000000000;  // some day at a fixed local time
constexpr double kDay = 86400;

PlayerData Returning(int cash, int dragPoints, std::vector<int32_t> carOneOptions = {}) {
    PlayerData p;
    p.cash = cash;
    p.dragPoints = dragPoints;
    p.daysPlayed = 1;
    p.races = 3;
    p.OwnedCars = std::vector<OwnedCar>{OwnedCar{1, std::move(carOneOptions), 0, 50}};
    p.cooldownCars = std::vector<CooldownCar>{};
    return p;
}

struct TuningTest : ::testing::Test {
    std::unique_ptr<GameWorld> world;
    GarageController* garage = nullptr;
    int runs = 0;

    GameWorld& G() { return *world; }
    // A fresh game on this profile, the wall clock pinned; the first car handed to the screen.
    void Start(const PlayerData& profile, int64_t now = kNoon,
               const std::string& menu = Fixture("tuning_menu.json")) {
        world.reset();
        world = std::make_unique<GameWorld>("run" + std::to_string(runs++), menu,
                                            R"({ "objects": [ { "name": "Level" } ] })");
        ASSERT_TRUE(SaveProfileFile(profile, G().ProfileFile().string(), G().world.GetLog()));
        G().world.GetClock().Set({now, engine::DateKind::Local});
        ASSERT_EQ(G().Start(), "");
        G().Frames(2);
        garage = G().At<GarageController>("Garage");
        ASSERT_NE(garage, nullptr);
        garage->SetCarOnStartForGameManager();
        G().Frames(1);
    }
    PlayerData& Profile() { return *GameManager::instance->playerData; }
    TuningOptionCarManagerController& Fitted(const char* car = "Car1") {
        return *G().At<TuningOptionCarManagerController>(car);
    }
    std::vector<int> FittedIds(const char* car = "Car1") {
        std::vector<int> ids;
        auto& m = Fitted(car);
        for (size_t i = 0; i < m.optiuniDeTuning.size(); ++i)
            ids.push_back(m.OptionAt(i) ? m.OptionAt(i)->id : -1);
        return ids;
    }
    std::vector<int32_t> SavedIds() {
        auto loaded = LoadPlayer(G().world.GetPlatform(), G().world.GetLog());
        EXPECT_TRUE(loaded && loaded->OwnedCars && !loaded->OwnedCars->empty());
        if (!loaded || !loaded->OwnedCars || loaded->OwnedCars->empty()) return {};
        return loaded->OwnedCars->front().IdOptiuniDeTuning.value_or(std::vector<int32_t>{});
    }
    PlayerData FromFile() {
        auto loaded = LoadPlayer(G().world.GetPlatform(), G().world.GetLog());
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(PlayerData{});
    }
    std::string FileBytes() {
        std::ifstream f(G().ProfileFile(), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void Press(const std::string& path) {
        auto* b = G().At<engine::Button>(path.c_str());
        ASSERT_NE(b, nullptr) << path;
        b->Click();
    }
    void Buy(int id, bool cash = true) {
        Press("Cards/Card" + std::to_string(id) + (cash ? "/BuyCash" : "/BuyDp"));
    }
    bool Active(const std::string& path) { return G().world.Find(path)->ActiveInHierarchy(); }
    std::string Text(const std::string& path) {
        auto* l = G().At<engine::TextLabel>(path.c_str());
        return l ? l->text : "<none>";
    }
    // What a card shows: its buy controls, or the installed mark.
    bool ShowsInstalled(int id) {
        const std::string c = "Cards/Card" + std::to_string(id);
        const bool buy = Active(c + "/BuyCash") && Active(c + "/BuyDp") && Active(c + "/Price");
        const bool mark = Active(c + "/Installed");
        EXPECT_NE(buy, mark) << c;
        return mark;
    }
    engine::Color Tint(int day) {
        return G().At<engine::Image>(("Reward/Day" + std::to_string(day)).c_str())->color;
    }
    bool Collectable(int day) {
        return G().At<engine::Button>(("Reward/Day" + std::to_string(day)).c_str())->interactable;
    }
};

TEST_F(TuningTest, InstallingKeepsOneRemapAndOneSuspensionAndCombinesTheRest) {
    struct Case {
        std::vector<int> installs;
        std::vector<int> fitted;
    };
    const Case cases[] = {
        {{5, 12}, {12}},              // a second remap replaces the first
        {{20, 21}, {21}},             // a suspension of another category still replaces
        {{9, 7}, {9, 7}},             // engine parts combine
        {{5, 9, 7, 12}, {9, 7, 12}},  // the new remap goes to the end
        {{9, 7, 9}, {7, 9}},          // a part fitted again moves to the end, once
    };
    Start(Returning(0, 0));
    for (const Case& c : cases) {
        Fitted().optiuniDeTuning.clear();
        for (int id : c.installs) garage->InstallTuningOption(id);
        EXPECT_EQ(FittedIds(), c.fitted) << "after installing " << c.installs.size() << " parts";
    }
}

TEST_F(TuningTest, BuyingChargesTheWholePartOfThePriceAndNeedsMoreThanIt) {
    struct Case {
        int cash, dragPoints, option;
        bool withCash, bought;
        int cashLeft, dragPointsLeft;
    };
    const Case cases[] = {
        {200, 0, 5, true, false, 200, 0},  // 200 is not more than 200
        {201, 0, 5, true, true, 1, 0},
        {100, 0, 21, true, true, 1, 0},  // 99.9 costs 99
        {0, 40, 5, false, false, 0, 40},
        {0, 41, 5, false, true, 0, 1},  // drag points buy by the same rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cash " + std::to_string(c.cash) + ", dp " + std::to_string(c.dragPoints));
        Start(Returning(c.cash, c.dragPoints));
        Buy(c.option, c.withCash);
        EXPECT_EQ(Profile().cash, c.cashLeft);
        EXPECT_EQ(Profile().dragPoints, c.dragPointsLeft);
        EXPECT_EQ(ShowsInstalled(c.option), c.bought);
        EXPECT_EQ(SavedIds(), c.bought ? std::vector<int32_t>{c.option} : std::vector<int32_t>{});
    }
}

TEST_F(TuningTest, SavesTheFittedIdsInOrderAndRefreshesEveryCard) {
    Start(Returning(5000, 0));
    EXPECT_EQ(Text("Cards/Card12/Specs"), "Power Gain: 25hp");
    EXPECT_EQ(Text("Cards/Card20/Specs"), "Wight Recution: 10");
    EXPECT_EQ(Text("Cards/Card21/Price"), "99.9$");
    EXPECT_EQ(Text("Cards/Card21/PriceDp"), "40Dp");
    for (int id : {5, 9, 7}) Buy(id);
    EXPECT_EQ(SavedIds(), (std::vector<int32_t>{5, 9, 7}));
    EXPECT_TRUE(ShowsInstalled(5));
    Buy(12);
    EXPECT_EQ(SavedIds(), (std::vector<int32_t>{9, 7, 12}));
    EXPECT_FALSE(ShowsInstalled(5));  // replaced: its buy buttons are back
    EXPECT_TRUE(ShowsInstalled(12));
    EXPECT_TRUE(ShowsInstalled(9));
    EXPECT_EQ(Profile().cash, 5000 - 4 * 200);
}

TEST_F(TuningTest, ShowingACarPutsItsSavedPartsOnOnceAndAppliesThemOnce) {
    // 20 and 21 are both suspensions: only the first saved one goes on.
    Start(Returning(0, 0, {5, 9, 20, 21, 9}));
    EXPECT_EQ(FittedIds(), (std::vector<int>{5, 9, 20}));
    for (int i = 0; i < 4; ++i) garage->NextVehicle();  // round the list twice
    garage->StartGarageData();
    G().Frames(2);
    EXPECT_EQ(FittedIds(), (std::vector<int>{5, 9, 20}));
    auto* car = G().At<vehiclekit::VehicleController>("Car1");
    EXPECT_FLOAT_EQ(car->engineTorque, 420);
    EXPECT_FLOAT_EQ(G().At<engine::RigidBody>("Car1")->mass, 1205);
    EXPECT_TRUE(car->useTurbo);
    // Another purchase applies the list again, from the untuned car.
    Profile().cash = 1000;
    Buy(7);
    EXPECT_FLOAT_EQ(car->engineTorque, 430);
    EXPECT_FLOAT_EQ(G().At<engine::RigidBody>("Car1")->mass, 1205);
    EXPECT_FLOAT_EQ(car->engineHeatRate, 1.2f);
}

TEST_F(TuningTest, TheCardsFollowTheCarBeingTunedAndNeverSellAFittedPart) {
    PlayerData p = Returning(5000, 0, {9});
    p.OwnedCars->push_back(OwnedCar{2, std::vector<int32_t>{7}, 0, 50});
    Start(p);
    EXPECT_TRUE(ShowsInstalled(9));
    EXPECT_FALSE(ShowsInstalled(7));
    garage->NextVehicle();
    garage->SetCarOnStartForGameManager();  // the tuning screen opens on the second car
    G().Frames(1);
    EXPECT_TRUE(ShowsInstalled(7));
    EXPECT_FALSE(ShowsInstalled(9));
    G().At<TuningOptionHolderController>("Cards/Card7")->InstallOption(true);
    EXPECT_EQ(Profile().cash, 5000) << "a fitted part is not sold again";
    Buy(9);
    EXPECT_EQ(Profile().cash, 4800);
    EXPECT_EQ(Profile().OwnedCars->at(1).IdOptiuniDeTuning, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(FittedIds("Car2"), (std::vector<int>{7, 9}));
}

TEST_F(TuningTest, BackFromALevelTheShownCarIsTheTunedCar) {
    // The cars stand in the scene from its load, so their own start comes before the garage's.
    std::string menu = Fixture("tuning_menu.json");
    const std::string hidden = "\"name\": \"Car\",\n   \"active\": false";
    ASSERT_NE(menu.find(hidden), std::string::npos);
    menu.replace(menu.find(hidden), hidden.size(), "\"name\": \"Car\",\n   \"active\": true");
    Start(Returning(0, 0, {5, 9, 20}), kNoon, menu);
    GameManager& gm = *GameManager::instance;
    gm.searchForGC = true;
    gm.LoadScene(0);  // the way back from a level: the garage starts after the cars have
    G().Frames(150);
    garage = G().At<GarageController>("Garage");
    ASSERT_NE(garage, nullptr);
    ASSERT_EQ(garage->startedCount, 1);
    EXPECT_EQ(FittedIds(), (std::vector<int>{5, 9, 20}));
    EXPECT_FLOAT_EQ(G().At<vehiclekit::VehicleController>("Car1")->engineTorque, 420);
    EXPECT_FLOAT_EQ(G().At<engine::RigidBody>("Car1")->mass, 1205);
}

// One action, one write: the file holds the whole action, and a write that fails leaves the
// profile as it was before the action.
TEST_F(TuningTest, EachActionIsOneWriteOfTheWholeActionOrNothing) {
    struct Case {
        const char* what;
        std::function<void(TuningTest&)> act;
    };
    const Case cases[] = {
        {"buying a car",
         [](TuningTest& t) {
             t.garage->NextVehicle();
             t.garage->BuyVehicle(0);
         }},
        {"fitting a part", [](TuningTest& t) { t.Buy(9); }},
        {"a daily box", [](TuningTest& t) { t.Press("Reward/Day1"); }},
        {"a link reward", [](TuningTest& t) { t.Press("Reward/Youtube"); }},
    };
    for (const Case& c : cases) {
        for (bool fails : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fails ? ", the write failing" : ""));
            PlayerData start = Returning(5000, 500);
            start.gameTime = {kNoon, engine::DateKind::Local};
            Start(start);
            G().world.Find("Reward")->SetActive(true);
            G().Frames(1);
            const PlayerData before = Profile();
            const std::string file = FileBytes();
            const int writes = GameManager::instance->ProfileWrites();
            if (fails) {  // a data folder that cannot be made
                std::ofstream(G().profileDir / "file") << "x";
                G().world.GetPlatform().SetDataFolder(G().profileDir / "file");
            }
            try {
                c.act(*this);
            } catch (const std::exception&) {
                // the failed write, reported to the caller
            }
            if (fails) {
                EXPECT_EQ(Profile(), before);
                EXPECT_EQ(FileBytes(), file);
                continue;
            }
            EXPECT_EQ(GameManager::instance->ProfileWrites(), writes + 1);
            EXPECT_NE(Profile(), before);
            EXPECT_EQ(FromFile(), Profile());
        }
    }
}

TEST_F(TuningTest, PreviewedWheelsReplaceTheModelsAndMirrorOnTheRight) {
    Start(Returning(0, 0));
    garage->ChangeWheelsBySlider(1.7f);  // index 1: the second design
    for (const char* side : {"FL", "FR"}) {
        engine::SceneObject* model = G().world.Find(std::string("Car1/Models/") + side);
        ASSERT_EQ(model->Children().size(), 2u) << side;
        EXPECT_FALSE(model->Children()[0]->ActiveSelf()) << side;  // the standard tyre hides
        engine::SceneObject* rim = model->Children()[1];
        EXPECT_TRUE(rim->ActiveInHierarchy());
        ASSERT_FALSE(rim->Children().empty());
        EXPECT_EQ(rim->Children()[0]->Name(), "Star");
        const float expected = std::string(side) == "FR" ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(rim->transform.localScale.x, expected) << side;
    }
    garage->ChangeWheelsBySlider(9);  // past the registry: nothing more
    EXPECT_EQ(G().world.Find("Car1/Models/FL")->Children().size(), 2u);
}

TEST_F(TuningTest, DailyBoxesOpenOneDayAfterAnotherAndStartANewWeek) {
    PlayerData p = Returning(0, 0);
    p.gameTime = {kNoon, engine::DateKind::Local};
    Start(p);
    G().world.Find("Reward")->SetActive(true);
    G().Frames(1);
    EXPECT_EQ(Text("Reward/Day1/Day"), "DAY 1");
    EXPECT_EQ(Text("Reward/Day1/Cash"), "800$");
    EXPECT_EQ(Text("Reward/Day1/Dp"), "65Dp");
    EXPECT_EQ(Text("Reward/Day1/Credit"), "1600$ + 130Dp");  // what collecting it credits
    EXPECT_TRUE(Collectable(1));
    EXPECT_EQ(Tint(1), (engine::Color{12 / 255.0f, 1, 0, 1}));
    EXPECT_FALSE(Collectable(2));
    EXPECT_EQ(Tint(2), (engine::Color{1, 0, 0, 1}));

    Press("Reward/Day1");
    EXPECT_EQ(Profile().cash, 1600);  // the credits manager doubles what it is handed
    EXPECT_EQ(Profile().dragPoints, 130);
    EXPECT_EQ(Profile().dayUntilCollected, 1);
    EXPECT_EQ(Text("Garage/Cash"), "1600$");

    struct Step {
        double advance;  // seconds the wall clock moves before the garage starts again
        int day, collected;
        bool day1, day2;
    };
    const Step steps[] = {
        {3 * 3600, 1, 1, false, false},        // later the same day: nothing new
        {-5 * kDay, 1, 1, false, false},       // clock set back: the day stays
        {5 * kDay + kDay, 2, 1, false, true},  // the next calendar day
        {kDay / 4, 2, 1, false, true},
    };
    for (const Step& s : steps) {
        G().world.GetClock().Advance(s.advance);
        garage->StartGarageData();
        EXPECT_EQ(Profile().daysPlayed, s.day);
        EXPECT_EQ(Profile().dayUntilCollected, s.collected);
        EXPECT_EQ(Collectable(1), s.day1);
        EXPECT_EQ(Collectable(2), s.day2);
    }
    // Day 7 ends the week: the next day is day 1 with nothing collected.
    Profile().daysPlayed = 7;
    Profile().dayUntilCollected = 7;
    G().world.GetClock().Advance(kDay);
    garage->StartGarageData();
    EXPECT_EQ(Profile().daysPlayed, 1);
    EXPECT_EQ(Profile().dayUntilCollected, 0);
    EXPECT_TRUE(Collectable(1));
}

TEST_F(TuningTest, AnEarlierBoxCollectedAfterALaterOneNeverOpensTheLaterAgain) {
    PlayerData p = Returning(0, 0);
    p.daysPlayed = 3;
    p.gameTime = {kNoon, engine::DateKind::Local};
    Start(p);
    G().world.Find("Reward")->SetActive(true);
    G().Frames(1);
    for (int day : {3, 1, 2}) Press("Reward/Day" + std::to_string(day));
    EXPECT_EQ(Profile().dayUntilCollected, 3);
    EXPECT_EQ(FromFile().dayUntilCollected, 3);
    garage->StartGarageData();
    for (int day : {1, 2, 3}) EXPECT_FALSE(Collectable(day)) << "day " << day;
}

TEST_F(TuningTest, ARewardingLinkPaysOnceAndOpensEveryTime) {
    Start(Returning(0, 0));
    G().world.Find("Reward")->SetActive(true);
    G().Frames(1);
    Press("Reward/Youtube");
    Press("Reward/Youtube");
    auto* other = G().At<SendToLinkController>("Reward/Harrowfen");
    other->OpenLink();
    EXPECT_EQ(G().world.GetPlatform().OpenedUrls(),
              (std::vector<std::string>{"https://example.com/drivingschool/youtube",
                                        "https://example.com/drivingschool/youtube",
                                        "https://example.com/drivingschool"}));
    EXPECT_EQ(Profile().cash, 200);
    EXPECT_EQ(Profile().dragPoints, 10);
    EXPECT_EQ(Profile().RewardedForID,
              (std::vector<int32_t>{static_cast<int32_t>(RewardedForSocialMedia::Youtube)}));
    EXPECT_FALSE(Active("Reward/Youtube/Badge"));
    EXPECT_TRUE(Active("Reward/Youtube/Done"));
    EXPECT_TRUE(Active("Reward/Harrowfen/Badge"));

    // A later visit shows the rewarded state at once.
    PlayerData p = Returning(0, 0);
    p.RewardedForID = std::vector<int32_t>{static_cast<int32_t>(RewardedForSocialMedia::Youtube)};
    Start(p);
    G().world.Find("Reward")->SetActive(true);
    G().Frames(1);
    EXPECT_FALSE(Active("Reward/Youtube/Badge"));
    EXPECT_TRUE(Active("Reward/Youtube/Done"));
}

}  // namespace
