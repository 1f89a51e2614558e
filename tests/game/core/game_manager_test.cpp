// The game manager: one per run, the scene-change sequence with its loading bar, and the garage
// start after a menu load.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/GameFixture.h"
#include "game/core/ButtonChangeSceneController.h"
#include "game/core/GameManager.h"
#include "game/core/LoadMenuController.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/TrakKontroller.h"

using namespace game;
using gametest::GameWorld;

namespace {

const char* kMenu = R"({
  "templates": [
    { "name": "LoadingBar", "components": [ { "type": "LoadMenuController", "slider": "./Bar" } ],
      "children": [ { "name": "Bar", "components": [ { "type": "Slider" } ] } ] } ],
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage",
        "systemPrefabs": ["@LoadingBar"], "loadStateIntro": "SelectTrack" } ] },
    { "name": "Garage", "tag": "GarageController", "components": [ { "type": "GarageController" } ] },
    { "name": "Track3", "tag": "TrackHolder", "components": [ { "type": "TrakKontroller", "rakeTrakId": 3 } ] },
    { "name": "ToLevel", "components": [ { "type": "Button", "onClick": [ { "target": "ToLevel", "component": "ButtonChangeSceneController", "operation": "LoadScene" } ] },
        { "type": "ButtonChangeSceneController", "sceneIndex": 1 } ] },
    { "name": "ToMenu", "components": [ { "type": "Button", "onClick": [ { "target": "ToMenu", "component": "ButtonChangeSceneController", "operation": "LoadScene" } ] },
        { "type": "ButtonChangeSceneController", "sceneIndex": 0, "loadStateIntro": "SelectCar" } ] } ] })";

const char* kLevel = R"({ "objects": [ { "name": "Level" },
    { "name": "Back", "components": [ { "type": "Button", "onClick": [ { "target": "Back", "component": "ButtonChangeSceneController", "operation": "LoadScene" } ] },
        { "type": "ButtonChangeSceneController", "sceneIndex": 0, "loadStateIntro": "SelectCar" } ] } ] })";

struct GameManagerTest : ::testing::Test {
    GameWorld g{"gm", kMenu, kLevel};
    GameManager* gm = nullptr;
    void SetUp() override {
        ASSERT_EQ(g.Start(), "");
        g.Frames(1);
        gm = GameManager::instance.Get();
        ASSERT_NE(gm, nullptr);
    }
};

}  // namespace

TEST_F(GameManagerTest, StartsTheGarageAndLoadsTheProfileAtItsFirstFrame) {
    EXPECT_EQ(g.world.GetTime().targetFrameRate, 60);
    ASSERT_TRUE(gm->playerData);
    EXPECT_TRUE(gm->playerData->isFirstTime);
    EXPECT_EQ(g.At<GarageController>("Garage")->startedCount, 1);
    // Loading writes nothing; the garage's start sets the new profile up and writes it.
    EXPECT_TRUE(std::filesystem::exists(g.ProfileFile()));
}

TEST_F(GameManagerTest, ASceneChangeWaitsASecondShowsTheBarAndRemovesIt) {
    gm->gameState = IntroState::SelectRaceType;
    g.world.Find("ToLevel")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(g.world.Find("ToLevel")->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(gm->gameState, IntroState::SelectRaceType);  // only scene 0 resets it
    g.Frames(59);
    EXPECT_NE(g.world.Find("Garage"), nullptr);  // the old scene keeps running for the second
    EXPECT_TRUE(gm->instancedSystemPrefabs.empty());
    g.Frames(1);
    // The bar was made, the load swapped scenes in the same frame, and the bar goes next frame.
    EXPECT_EQ(gm->instancedSystemPrefabs.size(), 1u);
    engine::Ref<engine::SceneObject> bar = gm->loadingMenuCanvas;
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->KeptAcrossLoads());
    EXPECT_FLOAT_EQ(bar->FindChild("Bar")->GetComponent<engine::Slider>()->value, 0.0f);
    EXPECT_EQ(g.world.Find("Garage"), nullptr);
    EXPECT_NE(g.world.Find("Level"), nullptr);
    g.Frames(1);
    EXPECT_FALSE(bar);
    EXPECT_TRUE(gm->instancedSystemPrefabs.empty());
    EXPECT_EQ(GameManager::instance.Get(), gm);
}

TEST_F(GameManagerTest, BackToTheMenuOpensTheButtonsScreenAndStartsTheNewGarage) {
    gm->searchForGC = true;
    gm->LoadScene(1);
    g.Frames(62);
    EXPECT_FALSE(gm->searchForGC);  // a load of another scene clears it
    gm->raceType = RaceType::Taxi;
    g.world.Find("Back")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(gm->loadStateIntro, IntroState::SelectCar);
    EXPECT_EQ(gm->gameState, IntroState::SelectCar);  // set at the call, a second before the load
    EXPECT_TRUE(gm->searchForGC);
    g.Frames(61);
    // The menu came back with a second game manager, which removed itself at creation.
    EXPECT_EQ(g.world.FindComponents<GameManager>().size(), 1u);
    EXPECT_EQ(GameManager::instance.Get(), gm);
    EXPECT_EQ(gm->raceType, RaceType::Taxi);
    auto* garage = g.At<GarageController>("Garage");
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(garage->startedCount, 0);
    g.Frames(29);
    EXPECT_EQ(garage->startedCount, 0);
    g.Frames(1);  // 0.5 s after the load ended
    EXPECT_EQ(garage->startedCount, 1);
    EXPECT_EQ(gm->gc.Get(), garage);
}

TEST_F(GameManagerTest, FreeRideReturnsToTheIntroWhateverTheButtonSays) {
    gm->raceType = RaceType::FreeRide;
    g.world.Find("ToMenu")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(gm->loadStateIntro, IntroState::Intro);
    EXPECT_EQ(gm->gameState, IntroState::Intro);
}

TEST_F(GameManagerTest, PauseHoldsTimedActions) {
    int fired = 0;
    gm->PauseGame();
    gm->WaitFunc(0.1f, [&] { ++fired; });
    g.Frames(100);
    EXPECT_EQ(fired, 0);
    gm->ResumeGame();
    g.Frames(6);
    EXPECT_EQ(fired, 1);
}

TEST_F(GameManagerTest, TheChosenTrackOutlivesTheMenu) {
    gm->SetSelektedTrak(g.At<TrakKontroller>("Track3"));
    EXPECT_EQ(gm->GetSelektedTrakID(), 3);
    gm->LoadScene(1);
    g.Frames(62);
    ASSERT_TRUE(gm->GetSelectedTrack());
    // The menu's card went with its scene; what is left is the game manager's kept copy.
    EXPECT_EQ(g.world.FindAll("Track3"),
              std::vector<engine::SceneObject*>{&gm->GetSelectedTrack()->Object()});
    EXPECT_EQ(gm->GetSelectedTrack()->rakeTrakId, 3);
    EXPECT_FALSE(gm->GetSelectedTrack()->Object().ActiveInHierarchy());
    EXPECT_TRUE(g.world.FindAllWithTag("TrackHolder").empty());  // it shows nowhere
}

TEST(GameManagerSceneChange, RequestsWhileAChangeIsPendingAreIgnoredAndNoBarIsLeft) {
    // The level keeps a marker across loads: a level built twice leaves two of them.
    const char* level = R"({ "objects": [ { "name": "Level" },
        { "name": "LevelBuilt", "keepAcrossLoads": true } ] })";
    struct Case {
        const char* name;
        std::function<void(GameManager&, GameWorld&)> ask;
    };
    const Case cases[] = {
        {"twice in one frame",
         [](GameManager& gm, GameWorld&) {
             gm.LoadScene(1);
             gm.LoadScene(1);
         }},
        {"again within the waiting second",
         [](GameManager& gm, GameWorld& g) {
             gm.LoadScene(1);
             g.Frames(30);
             gm.LoadScene(1);
         }},
        {"again while the bar shows",
         [](GameManager& gm, GameWorld&) {
             gm.LoadScene(1);
             // Started after the change's own timed action, so it runs in the bar's frame.
             gm.WaitFunc(1.0f, [&gm] { gm.LoadScene(1); });
         }},
        {"the bar's step itself run twice",
         [](GameManager& gm, GameWorld&) {
             gm.LoadScene(1);
             gm.WaitFunc(1.0f, [&gm] { gm.StartLoadingSceneAfterAnimation(1); });
         }},
        {"the menu asked for first",
         [](GameManager& gm, GameWorld& g) {
             gm.LoadScene(0);
             g.Frames(10);
             gm.LoadScene(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld g{"pending", kMenu, level};
        ASSERT_EQ(g.Start(), "");
        g.Frames(1);
        GameManager& gm = *GameManager::instance;
        const bool toMenu = std::string(c.name) == "the menu asked for first";
        c.ask(gm, g);
        EXPECT_TRUE(gm.SceneChangePending());
        g.Frames(90);
        EXPECT_FALSE(gm.SceneChangePending());
        EXPECT_EQ(g.world.FindAll("LevelBuilt").size(), toMenu ? 0u : 1u);
        EXPECT_EQ(g.world.Find("Garage") != nullptr, toMenu);
        EXPECT_TRUE(gm.instancedSystemPrefabs.empty());
        EXPECT_FALSE(gm.loadingMenuCanvas);
        EXPECT_TRUE(g.world.FindComponents<LoadMenuController>().empty());

        // Once the change is over, the next request is heard.
        gm.LoadScene(toMenu ? 1 : 0);
        g.Frames(62);
        EXPECT_EQ(g.world.Find("Garage") != nullptr, !toMenu);
        EXPECT_TRUE(g.world.FindComponents<LoadMenuController>().empty());
    }
}

TEST(GameManagerSceneChange, ALoadThatFailsEndsTheChangeAndLeavesTheRunningGarageAlone) {
    GameWorld g{"failed", kMenu, kLevel};
    ASSERT_EQ(g.Start(), "");
    g.Frames(1);
    GameManager& gm = *GameManager::instance;
    auto* garage = g.At<GarageController>("Garage");
    ASSERT_EQ(garage->startedCount, 1);
    std::ofstream(g.sceneDir / "scenes" / "menu.json") << "{ not a scene";
    gm.searchForGC = true;
    gm.LoadScene(0);
    g.Frames(100);
    EXPECT_TRUE(g.world.GetLog().Contains("Scene load failed"));
    EXPECT_EQ(g.At<GarageController>("Garage"), garage);  // the old menu runs on
    EXPECT_EQ(garage->startedCount, 1);                   // and is not started over
    EXPECT_TRUE(g.world.FindComponents<LoadMenuController>().empty());
    EXPECT_FALSE(gm.SceneChangePending());
    gm.LoadScene(1);  // the next request is heard
    g.Frames(62);
    EXPECT_NE(g.world.Find("Level"), nullptr);
}
