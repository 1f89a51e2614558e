// The menu music's random pick, the level's weather light and the self-closing panels.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/services/MusicManagerController.h"
#include "game/services/SceneController.h"
#include "game/services/SelfDestroyController.h"
#include "vehiclekit/control/VehicleController.h"

using namespace game;
using gametest::GameWorld;

namespace {

// Stops the test with a clear message where the scene lacks an object the test needs.
template <class T>
T& Must(T* p) {
    // An ASSERT cannot be used in a function that returns a reference. The exception ends the
    // test, and the framework reports it as a failure, instead of a null pointer being followed.
    if (!p) throw std::logic_error("the scene lacks an object the test needs");
    return *p;
}

// The fifth track, "music/never", lies past the range of the pick and must not turn up, while
// ShortMusic has fewer tracks than the range. The sources do not play on awake, so their play
// counts start at zero. Warning starts inactive, so its countdown waits for the test.
const char* kMenu = R"({
  "templates": [ { "name": "LoadingBar", "components": [ { "type": "LoadMenuController" } ] } ],
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage", "systemPrefabs": ["@LoadingBar"] } ] },
    { "name": "Garage", "tag": "GarageController", "components": [ { "type": "GarageController" } ] },
    { "name": "Music", "components": [ { "type": "AudioSource", "playOnAwake": false, "loop": true },
        { "type": "MusicManagerController", "tracks": ["music/menu1", "music/menu2", "music/menu3", "music/menu4", "music/never"] } ] },
    { "name": "ShortMusic", "components": [ { "type": "AudioSource", "playOnAwake": false },
        { "type": "MusicManagerController", "tracks": ["music/only"] } ] },
    { "name": "Warning", "active": false, "components": [ { "type": "SelfDestroyController", "AutoDestory": true, "waitTiming": 3 } ] },
    { "name": "Notice", "components": [ { "type": "SelfDestroyController" } ],
      "children": [ { "name": "Close", "components": [ { "type": "Button", "onClick": [
          { "target": "Notice", "component": "SelfDestroyController", "operation": "CloseModal" } ] } ] } ] } ] })";

// The sun starts off and the lamps start on, the reverse of what Day needs, so the Day case passes
// just when the controller really switches them.
const char* kLevel =
    R"({ "objects": [ { "name": "Level", "components": [ { "type": "SceneController",
        "Day": { "name": "day" }, "Rain": { "name": "rain" }, "Night": { "name": "night" }, "DaySun": "./Sun",
        "NightLights": ["./Lamps/A", "./Lamps/B"] } ],
    "children": [ { "name": "Sun", "active": false },
                  { "name": "Lamps", "children": [ { "name": "A" }, { "name": "B" } ] } ] },
    { "name": "Car", "components": [ { "type": "VehicleController" } ] },
    { "name": "Vehicles", "components": [ { "type": "VehicleSceneManager", "activePlayerVehicle": "Car" } ] } ] })";

// Each test gets its own world, already one frame into the menu. A failed ASSERT in SetUp skips
// the test body, so the tests can use gm without checking it.
struct Services : ::testing::Test {
    GameWorld g{"services", kMenu, kLevel};
    GameManager* gm = nullptr;
    void SetUp() override {
        ASSERT_EQ(g.Start(), "");
        g.Frames(1);
        gm = GameManager::instance.Get();
        ASSERT_NE(gm, nullptr);
    }
};

}  // namespace

TEST_F(Services, MusicStartsARandomOneOfTheFirstFourTracksASecondLater) {
    auto* music = g.At<MusicManagerController>("Music");
    auto* source = g.At<engine::AudioSource>("Music");
    std::set<std::string> picked;
    // Forty seeds give each of the four tracks ample chance to come up, and a fifth one the chance
    // to show itself if the range were too wide.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        g.world.GetRandom().Seed(seed);
        const unsigned plays = source->PlayCount();
        music->StartMusic();
        // Sixty frames make one second: after 59 the count must be unchanged, and the next frame
        // must add exactly one.
        g.Frames(59);
        EXPECT_EQ(source->PlayCount(), plays);
        g.Frames(1);
        EXPECT_EQ(source->PlayCount(), plays + 1);
        EXPECT_TRUE(source->IsPlaying());
        picked.insert(source->clip);
    }
    // Comparing the whole set proves both halves: all four were picked, and "music/never" was not.
    EXPECT_EQ(picked,
              (std::set<std::string>{"music/menu1", "music/menu2", "music/menu3", "music/menu4"}));

    // The same seed picks the same track.
    g.world.GetRandom().Seed(7);
    music->StartMusic();
    g.Frames(60);
    const std::string first = source->clip;
    // Cleared so that the match below has to come from the second pick, not from the clip left by
    // the first.
    source->clip.clear();
    g.world.GetRandom().Seed(7);
    music->StartMusic();
    g.Frames(60);
    EXPECT_EQ(source->clip, first);
}

TEST_F(Services, TwoGarageStartsMakeTwoPicksAndTheSecondReplacesTheFirst) {
    auto* music = g.At<MusicManagerController>("Music");
    auto* source = &Must(g.At<engine::AudioSource>("Music"));
    // The picks are made at frames 0 and 30 and play at frames 60 and 90. The second call neither
    // cancels nor postpones the first.
    music->StartMusic();
    g.Frames(30);
    music->StartMusic();
    g.Frames(30);
    EXPECT_EQ(source->PlayCount(), 1u);
    g.Frames(30);
    EXPECT_EQ(source->PlayCount(), 2u);
    // One frame is about 0.017 s. Had the first playback simply gone on, the time would be near
    // half a second.
    EXPECT_LT(source->PlaybackTime(), 0.02f);  // started over
}

TEST_F(Services, APickPastAShortTrackListPlaysNothing) {
    auto* music = g.At<MusicManagerController>("ShortMusic");
    auto* source = g.At<engine::AudioSource>("ShortMusic");
    int played = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        g.world.GetRandom().Seed(seed);
        const unsigned before = source->PlayCount();
        music->StartMusic();
        g.Frames(60);
        if (source->PlayCount() > before) {
            ++played;
            EXPECT_EQ(source->clip, "music/only");
        }
    }
    // Both bounds matter: some seeds must pick the one track there is, and others must pick past
    // the end of the list and leave the source untouched.
    EXPECT_GT(played, 0);
    EXPECT_LT(played, 20);
}

TEST_F(Services, APickPendingWhenTheMenuGoesReachesNothing) {
    g.At<MusicManagerController>("Music")->StartMusic();
    g.world.Destroy(*g.world.Find("Music"));
    // One frame more than the delay, so the pending pick would have come due after its object was
    // destroyed. The test is mainly that these frames run through.
    g.Frames(61);
    EXPECT_EQ(GameManager::instance.Get(), gm);
}

TEST_F(Services, TheLevelTakesTheSkyAndSunOfTheChosenWeather) {
    struct Case {
        SkyMaterialSelected weather;
        const char* sky;
        bool sun;
        bool lamps;  // the street lamps burn at night only, and the car's low beams
    };
    // Day comes again after Night, so the loop also covers the way back: sun on, lamps and low
    // beams off.
    const Case cases[] = {
        {SkyMaterialSelected::Day, "day", true, false},
        {SkyMaterialSelected::Rain, "rain", false, false},
        {SkyMaterialSelected::Night, "night", false, true},
        {SkyMaterialSelected::Day, "day", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sky);
        // The weather is chosen before the load, because the level takes it from the manager. The
        // manager must outlive the menu for this, as gm is used again in each round.
        gm->selectedWeather(c.weather);
        gm->LoadScene(1);
        g.Frames(62);
        // Stops here if the level has not loaded, since the lookups below follow their pointers
        // without a check.
        ASSERT_NE(g.world.Find("Level"), nullptr);
        EXPECT_EQ(Must(g.At<SceneController>("Level")).skyMaterialSelected, c.weather);
        EXPECT_EQ(g.world.Service<engine::SceneLighting>().sky.name, c.sky);
        EXPECT_EQ(g.world.Find("Level/Sun")->ActiveSelf(), c.sun);
        for (const char* lamp : {"Level/Lamps/A", "Level/Lamps/B"})
            EXPECT_EQ(g.world.Find(lamp)->ActiveSelf(), c.lamps) << lamp;
        EXPECT_EQ(Must(g.At<vehiclekit::VehicleController>("Car")).lowBeamHeadLightsOn, c.lamps);
    }
}

TEST_F(Services, AnUnknownWeatherLeavesTheSceneAsItsDataSetIt) {
    engine::SceneObject& level = g.world.CreateObject("Manual");
    engine::SceneObject& sun = g.world.CreateObject("ManualSun");
    auto& sc = level.AddComponent<SceneController>();
    sc.DaySun = &sun;
    g.world.Service<engine::SceneLighting>().sky.name = "as built";
    // The value 7 matches none of the three weathers used above. The sky gets a recognisable name
    // first, so that an untouched sky can be told from an emptied one.
    sc.skyMaterialSelected = static_cast<SkyMaterialSelected>(7);
    sc.SetSceneLight();
    EXPECT_EQ(g.world.Service<engine::SceneLighting>().sky.name, "as built");
    EXPECT_TRUE(sun.ActiveSelf());
}

TEST_F(Services, AnAutoClosingPanelGoesWaitTimingAfterItFirstShows) {
    engine::Ref<engine::SceneObject> panel = g.world.Find("Warning");
    g.Frames(100);  // inactive: it does not count
    panel->SetActive(true);
    // The panel's first active frame. The three seconds of waitTiming are 180 more frames, so it
    // is still there after this one.
    g.Frames(1);
    ASSERT_TRUE(panel);
    // Deactivated before its time, it drops its pending closes and counts again when shown.
    g.Frames(60);
    panel->SetActive(false);
    g.Frames(200);
    ASSERT_TRUE(panel);
    panel->SetActive(true);
    // If the 61 frames from before had counted, the panel would have gone about 120 frames into
    // this run. It lasts all 180 and goes on the next.
    g.Frames(180);
    EXPECT_TRUE(panel);
    g.Frames(1);
    EXPECT_FALSE(panel);
}

TEST_F(Services, AnAutoClosingPanelWaitsWhileTheGameIsPaused) {
    engine::Ref<engine::SceneObject> panel = g.world.Find("Warning");
    panel->SetActive(true);
    gm->PauseGame();
    // More than twice the 181 frames that an unpaused panel lasts. None of them count: after the
    // resume the full 181 are still needed.
    g.Frames(400);
    EXPECT_TRUE(panel);
    gm->ResumeGame();
    g.Frames(181);
    EXPECT_FALSE(panel);
}

TEST_F(Services, APanelWithoutAutoCloseStaysUntilItsButton) {
    engine::Ref<engine::SceneObject> panel = g.world.Find("Notice");
    // Ten seconds, well past the three that close the other panel. Notice does not set
    // AutoDestory, so time alone must not remove it.
    g.Frames(600);
    ASSERT_TRUE(panel);
    auto* close = g.At<engine::Button>("Notice/Close");
    EXPECT_TRUE(close->Click());
    // The Ref is already false with no frame in between, so code that runs after the click must
    // not use the panel or its button.
    EXPECT_FALSE(panel);  // at once
    g.Frames(1);
    EXPECT_EQ(g.world.Find("Notice"), nullptr);
}
