// The menu scene as shipped: it loads, its animator has every state the menu plays, and walking
// through the screens by their buttons logs nothing.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"

#include "engine/render/Animator.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/frontend/MenuAnimationController.h"

using namespace game;

TEST(ShippedMenuScene, LoadsAndWalksItsScreensWithoutAComplaint) {
    engine::World world;
    world.GetPlatform().SetDataFolder(gametest::FreshDir("profile"));
    auto& scenes = world.Service<engine::SceneManager>();
    ASSERT_EQ(scenes.UseDataFolder(std::string(DS_SOURCE_DIR) + "/data"), "");
    ASSERT_EQ(scenes.LoadScene(0), "");
    world.RunFrames(1);

    auto* animator = world.Find("Menu")->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* s : {"AnimateIntroIn", "AnimateIntroOut", "PlaySelectRaceTypeIn",
                          "PlaySelectRaceTypeOut", "PlaySelectTrackIn", "PlaySelectTrackOut",
                          "PlaySelectKarIn", "PlaySelectKarOut", "PlaySelectCarTuningIn",
                          "PlaySelectCarTuningOut", "PlaySelectWeatherIn", "PlaySelectWeatherOut"})
        EXPECT_TRUE(animator->HasState(s)) << s;
    ASSERT_TRUE(GameManager::instance);
    EXPECT_TRUE(GameManager::instance->gc);
    world.RunFrames(60);  // the garage started the music, which begins a second later
    auto* music = world.Find("Music")->GetComponent<engine::AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->clip.rfind("music/menu", 0), 0u) << music->clip;

    const char* walk[] = {
        "Menu/Screens/Intro/PlayButton",
        "Menu/Screens/RaceType/Back",
        "Menu/Screens/Intro/PlayButton",
        "Menu/Screens/RaceType/SelectButton",
        "Menu/Screens/Track/Lists/School/T1/Play",
        "Menu/Screens/Car/Back",
        "Menu/Screens/Track/Lists/School/T1/Play",
        "Menu/Screens/Car/Next",
        "Menu/Screens/Weather/Back",
        "Menu/Screens/Car/Next",
    };
    for (const char* path : walk) {
        SCOPED_TRACE(path);
        engine::SceneObject* o = world.Find(path);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->ActiveInHierarchy());
        EXPECT_TRUE(o->GetComponent<engine::Button>()->Click());
        world.RunFrames(100);  // every animation ends and the curtain opens again
        engine::Image* curtain = world.Find("Menu/Curtain")->GetComponent<engine::Image>();
        ASSERT_NE(curtain, nullptr);
        EXPECT_EQ(curtain->color.a, 0.0f);
    }
    // A weather button hands its weather over and the garage starts the drive.
    ASSERT_TRUE(world.Find("Menu/Screens/Weather/Day")->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(GameManager::instance->GetSkyMaterialSelected(), SkyMaterialSelected::Day);
    world.RunFrames(62);
    EXPECT_EQ(world.Find("Menu"), nullptr);
    EXPECT_NE(world.Find("Weather/DaySun"), nullptr);
    EXPECT_TRUE(world.Find("Weather/DaySun")->ActiveSelf());
    for (const std::string& line : world.GetLog().Lines()) ADD_FAILURE() << line;
}
