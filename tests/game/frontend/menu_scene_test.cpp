// The menu scene as shipped: it loads, its animator has every state the menu plays, walking
// through the screens by their buttons logs nothing, what a screen shows at once never overlaps,
// and every track card describes itself.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"

#include "engine/render/Animator.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/MenuAnimationController.h"
#include "game/frontend/TrakKontroller.h"

using namespace game;

// One world carries the whole test, so each part starts from what the part before left behind: the
// loaded menu, then the walk to the weather screen, then the drive. Loading and lookup use ASSERT
// where later lines need the result; plain checks use EXPECT, so that one run can report several
// failures.
TEST(ShippedMenuScene, LoadsAndWalksItsScreensWithoutAComplaint) {
    engine::World world;
    // The data folder is chosen before the scene loads, so that nothing read during loading comes
    // from another folder.
    world.GetPlatform().SetDataFolder(gametest::FreshDir("profile"));
    auto& scenes = world.Service<engine::SceneManager>();
    // Both calls answer with an error text, and an empty text means success; comparing with ""
    // prints the reason when loading fails.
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
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // a clip such as "music/menu_x" gives 0, while "other/music/menu" gives npos.
    EXPECT_EQ(music->clip.rfind("music/menu", 0), 0u) << music->clip;

    // The order matters, because each button must be showing when its turn comes. Every Back is
    // followed by the button that goes forward again, so both directions are tried, and the last
    // step ends on the weather screen, where the Day button is pressed after the loop.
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
        // The path is added to each failure inside the loop; it doesn't tell the two visits to the
        // same button apart.
        SCOPED_TRACE(path);
        engine::SceneObject* o = world.Find(path);
        ASSERT_NE(o, nullptr);
        // The object's own flag isn't enough here: a button can be active itself while the screen
        // above it is hidden.
        ASSERT_TRUE(o->ActiveInHierarchy());
        EXPECT_TRUE(o->GetComponent<engine::Button>()->Click());
        world.RunFrames(100);  // every animation ends and the curtain opens again
        engine::Image* curtain = world.Find("Menu/Curtain")->GetComponent<engine::Image>();
        ASSERT_NE(curtain, nullptr);
        EXPECT_EQ(curtain->color.a, 0.0f);
    }
    // A weather button hands its weather over and the garage starts the drive.
    ASSERT_TRUE(world.Find("Menu/Screens/Weather/Day")->GetComponent<engine::Button>()->Click());
    // Read right after the click and before any frame runs, so the weather has to be stored by the
    // click itself and not by a later update.
    EXPECT_EQ(GameManager::instance->GetSkyMaterialSelected(), SkyMaterialSelected::Day);
    world.RunFrames(62);
    // The menu root must be gone and the weather objects present, which shows that the drive's
    // scene took the menu's place.
    EXPECT_EQ(world.Find("Menu"), nullptr);
    EXPECT_NE(world.Find("Weather/DaySun"), nullptr);
    EXPECT_TRUE(world.Find("Weather/DaySun")->ActiveSelf());
    // Done last so that it covers loading, the walk and the start of the drive. Each logged line
    // becomes a failure of its own with the line as its message, whatever its kind.
    for (const std::string& line : world.GetLog().Lines()) ADD_FAILURE() << line;
}

namespace {

// Loads the shipped menu for the tests below. A constructor can't use ASSERT, so a failed load is
// only recorded and construction goes on; the test then stops at the first lookup through At that
// finds nothing.
struct ShippedMenu {
    engine::World world;
    ShippedMenu() {
        world.GetPlatform().SetDataFolder(gametest::FreshDir("profile"));
        auto& scenes = world.Service<engine::SceneManager>();
        EXPECT_EQ(scenes.UseDataFolder(std::string(DS_SOURCE_DIR) + "/data"), "");
        EXPECT_EQ(scenes.LoadScene(0), "");
        world.RunFrames(1);
    }
    // Throws instead of returning null, so callers can chain calls on the result; GoogleTest
    // reports the exception as a failure of the running test, with the path in its text.
    engine::SceneObject& At(const std::string& path) {
        engine::SceneObject* o = world.Find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
};

// Rectangles that only touch (within rounding) do not overlap.
bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    // Half a unit of overlap on an axis is forgiven. If a spans x from 0 to 100, a neighbour
    // starting at 99.6 is accepted (100.1 < 100 is false), while one starting at 99 counts as
    // overlapping (99.5 < 100) if the y ranges meet too.
    constexpr float kTouch = 0.5f;
    return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width &&
           a.y + kTouch < b.y + b.height && b.y + kTouch < a.y + a.height;
}

}  // namespace

// Names are collected into groups first and measured afterwards. Only members of the same group
// are compared, so two objects that are never shown together must not share a group, and neither
// should a parent and its own child.
TEST(ShippedMenuScene, WhatEachScreenShowsTogetherOverlapsNothing) {
    ShippedMenu m;
    auto* garage = m.At("Garage").GetComponent<GarageController>();
    ASSERT_NE(garage, nullptr);
    ASSERT_TRUE(garage->NotEnoughMoneyModal);
    // The notice is reached through the garage controller's reference and not by a path, which is
    // why the groups carry the stand-alone name "notice" for it.
    engine::SceneObject* notice = garage->NotEnoughMoneyModal->FindChild("Panel");
    ASSERT_NE(notice, nullptr);

    // Objects shown at the same time, each named by its path (or the notice by "notice").
    std::vector<std::vector<std::string>> groups = {
        {"Menu/Screens/Intro/Title", "Menu/Screens/Intro/Subtitle", "Menu/Screens/Intro/PlayButton",
         "Menu/Screens/Intro/FreeCityButton", "Menu/Screens/Intro/FreeCityButton/Requirement"},
        {"Menu/Screens/Car/Heading", "Menu/Screens/Car/Back", "Menu/Screens/Car/Tune",
         "Menu/Screens/Car/Next", "GarageCanvas/TopBar", "GarageCanvas/Details",
         "GarageCanvas/Previous", "GarageCanvas/Next", "GarageCanvas/Buy", "GarageCanvas/Views",
         "notice"},
        {"GarageCanvas/RewardPanel/Heading", "GarageCanvas/RewardPanel/Close"},
    };
    // The rows get a group of their own because the Details box is already in the group above: a
    // row lying inside its box would be reported as an overlap.
    std::vector<std::string> rows;
    for (engine::SceneObject* child : m.At("GarageCanvas/Details").Children())
        rows.push_back("GarageCanvas/Details/" + child->Name());
    groups.push_back(rows);
    // Every card, with its texts and, in turn, its lock mark and its button.
    for (std::string list : {"School", "Taxi", "Drag"}) {
        // Each list makes a separate screen group with the heading and the back button, since the
        // lists take turns on the same screen and may use the same space.
        std::vector<std::string> screen = {"Menu/Screens/Track/Heading", "Menu/Screens/Track/Back"};
        for (engine::SceneObject* card : m.At("Menu/Screens/Track/Lists/" + list).Children()) {
            const std::string c = "Menu/Screens/Track/Lists/" + list + "/" + card->Name();
            screen.push_back(c);
            // The lock label and the play button replace each other, so each card yields two
            // groups, one with either mark, and the two marks are never compared.
            for (const char* mark : {"/Lock/Label", "/Play"})
                groups.push_back({c + "/Title", c + "/Description", c + "/Xp", c + "/Cash",
                                  c + "/Drag", c + mark});
        }
        groups.push_back(screen);
    }
    // Carousel cards are checked only inside themselves; they are shown one at a time, so card
    // against card is left out.
    for (engine::SceneObject* card : m.At("Menu/Screens/RaceType/Carousel").Children()) {
        const std::string c = "Menu/Screens/RaceType/Carousel/" + card->Name();
        for (const char* mark : {"/Lock/Label", "/Open"})
            groups.push_back(
                {c + "/Title", c + "/Description", c + "/Details", c + "/MinimLevel", c + mark});
    }

    // The reference screen and a wide phone.
    for (engine::Vec2 size : {engine::Vec2{1920, 1080}, engine::Vec2{2340, 1080}}) {
        // "notice" is no scene path and At would throw on it, so it is singled out before the
        // lookup.
        auto rect = [&](const std::string& path) {
            return engine::ScreenRectOf(path == "notice" ? *notice : m.At(path), size);
        };
        // Starting j after i takes each pair once and never an object with itself; the eleven
        // names of the car group make 55 pairs per screen size.
        for (const auto& group : groups)
            for (size_t i = 0; i < group.size(); ++i)
                for (size_t j = i + 1; j < group.size(); ++j)
                    EXPECT_FALSE(Overlap(rect(group[i]), rect(group[j])))
                        << group[i] << " and " << group[j] << " on " << size.x << "x" << size.y;
    }
}

TEST(ShippedMenuScene, EveryTrackCardHasADescriptionOfItsOwn) {
    ShippedMenu m;
    std::set<std::string> seen;
    // A default-made component supplies the text a card has when the scene sets none, so the test
    // needs no copy of that text.
    const std::string unset = TrakKontroller().racetypeDescription;
    size_t cards = 0;
    for (std::string list : {"School", "Taxi", "Drag"})
        for (engine::SceneObject* holder : m.At("Menu/Screens/Track/Lists/" + list).Children()) {
            auto* card = holder->GetComponent<TrakKontroller>();
            ASSERT_NE(card, nullptr);
            SCOPED_TRACE(holder->Path());
            ++cards;
            EXPECT_NE(card->racetypeDescription, unset);
            // insert reports false in second when the text is already in the set. The set spans
            // all three lists, so a taxi card may not repeat a school card's text either.
            EXPECT_TRUE(seen.insert(card->racetypeDescription).second);
        }
    // Without this, empty lists would pass, as the loop would check nothing.
    EXPECT_GT(cards, 0u);
    EXPECT_EQ(seen.size(), cards);
}
