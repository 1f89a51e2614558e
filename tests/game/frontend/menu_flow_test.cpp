// The menu's screen switches: the out and in animations, the screens' objects half a second
// after a press, the game manager's gameState, the first-time guidance and the curtain.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/frontend/MenuAnimationController.h"
#include "game/frontend/TrakKontroller.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileStore.h"

using namespace game;
using gametest::GameWorld;

namespace {

// A second scene with a single object, handed to GameWorld beside the menu scene. The tests below
// never look anything up in it.
const char* kLevel = R"({ "objects": [ { "name": "Level" } ] })";

// One object per screen and per guidance list, so each list's state reads off one flag.
std::string MenuScene(const std::string& gameState, float eyseSpeed) {
    // Builds the animator's state list as JSON, with the comma put before every entry but the
    // first: {"name": "Idle"}, {"name": "AnimateIntroIn"} and so on. A test can only expect an
    // animation that is named here.
    std::string states;
    for (const char* s : {"Idle", "AnimateIntroIn", "AnimateIntroOut", "PlaySelectRaceTypeIn",
                          "PlaySelectRaceTypeOut", "PlaySelectTrackIn", "PlaySelectTrackOut",
                          "PlaySelectKarIn", "PlaySelectKarOut", "PlaySelectCarTuningIn",
                          "PlaySelectCarTuningOut", "PlaySelectWeatherIn", "PlaySelectWeatherOut"})
        states += std::string(states.empty() ? "" : ", ") + R"({"name": ")" + s + R"("})";
    // The raw string is broken off wherever a value goes in. The lists refer to objects by full
    // path, so a child renamed below must be renamed in its list and in the tests too. eyseSpeed
    // is written with six decimals, 0.05 as 0.050000.
    return R"({ "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage", "gameState": ")" +
           gameState + R"(" } ] },
    { "name": "Garage", "tag": "GarageController", "components": [ { "type": "GarageController" } ] },
    { "name": "Menu", "components": [
        { "type": "Animator", "states": [ )" +
           states + R"( ] },
        { "type": "MenuAnimationController", "eyseSpeed": )" +
           std::to_string(eyseSpeed) + R"(, "eyes": "Menu/Curtain",
          "gc": "Garage",
          "introObjs": ["Menu/Intro"], "selectRaceTypeObjs": ["Menu/RaceType"], "selectTrackObjs": ["Menu/Track"],
          "selektKarObjs": ["Menu/Car"], "selektKarTuningObjs": ["Menu/Tuning"], "selectWeatherObjs": ["Menu/Weather"],
          "ftIntro": ["Menu/FtIntro"], "ftSelectRaceType": ["Menu/FtRaceType"], "ftSelectTrack": ["Menu/FtTrack"],
          "ftSelectRaceCar": ["Menu/FtCar"], "introInfoPlusBackground": ["Menu/Info"] } ],
      "children": [ { "name": "Intro" }, { "name": "RaceType" }, { "name": "Track" }, { "name": "Car" },
        { "name": "Tuning" }, { "name": "Weather" }, { "name": "FtIntro" }, { "name": "FtRaceType" },
        { "name": "FtTrack" }, { "name": "FtCar" }, { "name": "Info" },
        { "name": "Card", "tag": "TrackHolder", "components": [ { "type": "TrakKontroller", "rakeTrakId": 3 } ] },
        { "name": "Curtain", "components": [ { "type": "Image", "color": [0, 0, 0, 0] } ] } ] } ] })";
}

// ShownScreens reports in this order, whichever screen was shown first, so expected strings must
// follow it: going from the car to the race type gives "RaceType,Car".
const char* const kScreens[] = {"Intro", "RaceType", "Track", "Car", "Tuning", "Weather"};

// A running menu world with shortcuts to the parts the tests look at. The three pointers refer to
// objects living in g and are filled in only once it has started, so they must not be used after
// the object they point to is destroyed.
struct Menu {
    GameWorld g;
    GameManager* gm = nullptr;
    MenuAnimationController* menu = nullptr;
    engine::Animator* animator = nullptr;

    // Runs the world up to the end of its first frame. The checks here are EXPECT because gtest's
    // ASSERT macros return from the function, which a constructor does not allow; some tests
    // therefore check menu for null themselves.
    Menu(const std::string& name, const std::string& gameState = "Intro", float eyseSpeed = 0.05f,
         const PlayerData* profile = nullptr)
        : g(name, MenuScene(gameState, eyseSpeed), kLevel) {
        // The profile has to be on disk before Start for the menu to open with it. Without one the
        // player counts as a first-time player.
        if (profile) {
            std::string error;
            EXPECT_TRUE(
                WriteFileAtomically(g.ProfileFile().string(), EncodeProfile(*profile), error))
                << error;
        }
        EXPECT_EQ(g.Start(), "");
        // This frame lets the menu open its starting screen. Frame counts in the tests that look
        // at the opening start after it.
        g.Frames(1);
        gm = GameManager::instance.Get();
        menu = g.At<MenuAnimationController>("Menu");
        animator = g.At<engine::Animator>("Menu");
    }
    // Reads the object's own flag, not whether its parents are active. The child must be one of
    // those in MenuScene, since the result of Find is used unchecked.
    bool Shown(const std::string& child) const {
        return g.world.Find("Menu/" + child)->ActiveSelf();
    }
    void Show(const std::string& child, bool on) { g.world.Find("Menu/" + child)->SetActive(on); }
    // The screens shown, as "Intro,Car".
    std::string ShownScreens() const {
        std::string out;
        for (const char* s : kScreens)
            if (Shown(s)) out += std::string(out.empty() ? "" : ",") + s;
        return out;
    }
    // Finds the operation by name in the type's table instead of calling the method directly, so a
    // name that is not registered fails here. The ASSERT leaves only this helper; the calling test
    // carries on.
    void Call(const std::string& operation) {
        const engine::OperationInfo* op = menu->Type().FindOperation(operation);
        ASSERT_NE(op, nullptr) << operation;
        op->call(*menu, {});
    }
    std::string Played() const { return animator->CurrentState(); }
};

// Differs from a first-time profile in one flag, so any difference in what the menu shows comes
// from that flag.
PlayerData ReturningPlayer() {
    PlayerData p = FirstTimeProfile();
    p.isFirstTime = false;
    return p;
}

}  // namespace

// Each row sets up one screen by hand, presses one operation and looks three times: at the press,
// one frame before the half second is over, and on the frame that completes it.
TEST(MenuFlow, EachInOperationLeavesTheScreenOfTheCurrentStateAndShowsItsOwnHalfASecondLater) {
    struct Case {
        IntroState from;
        const char* fromScreen;
        const char* operation;
        const char* outPlayed;  // at the press; "Idle" when nothing is left
        IntroState to;
        const char* shownAfter;  // screens shown half a second later
        const char* inPlayed;
    };
    // An operation has out steps only for certain screens. Where it has none for the current one,
    // the animator stays on "Idle" and the old screen remains beside the new: PlaySelectRaceTypeIn
    // from the car ends with "RaceType,Car".
    const Case cases[] = {
        {IntroState::Intro, "Intro", "PlaySelectRaceTypeIn", "AnimateIntroOut",
         IntroState::SelectRaceType, "RaceType", "PlaySelectRaceTypeIn"},
        {IntroState::SelectTrack, "Track", "PlaySelectRaceTypeIn", "PlaySelectTrackOut",
         IntroState::SelectRaceType, "RaceType", "PlaySelectRaceTypeIn"},
        {IntroState::SelectCar, "Car", "PlaySelectRaceTypeIn", "Idle", IntroState::SelectRaceType,
         "RaceType,Car", "PlaySelectRaceTypeIn"},
        {IntroState::SelectRaceType, "RaceType", "PlaySelectTrackIn", "PlaySelectRaceTypeOut",
         IntroState::SelectTrack, "Track", "PlaySelectTrackIn"},
        {IntroState::SelectCar, "Car", "PlaySelectTrackIn", "PlaySelectKarOut",
         IntroState::SelectTrack, "Track", "PlaySelectTrackIn"},
        {IntroState::Intro, "Intro", "PlaySelectTrackIn", "Idle", IntroState::SelectTrack,
         "Intro,Track", "PlaySelectTrackIn"},
        {IntroState::Intro, "Intro", "PlaySelectKarIn", "AnimateIntroOut", IntroState::SelectCar,
         "Car", "PlaySelectKarIn"},
        {IntroState::TuneCar, "Tuning", "PlaySelectKarIn", "PlaySelectCarTuningOut",
         IntroState::SelectCar, "Car", "PlaySelectKarIn"},
        {IntroState::SelectTrack, "Track", "PlaySelectKarIn", "PlaySelectTrackOut",
         IntroState::SelectCar, "Car", "PlaySelectKarIn"},
        {IntroState::SelectCar, "Car", "PlaySelectCarTuningIn", "PlaySelectKarOut",
         IntroState::TuneCar, "Tuning", "PlaySelectCarTuningIn"},
        {IntroState::SelectCar, "Car", "PlaySelectWeatherIn", "PlaySelectKarOut",
         IntroState::SelectWeather, "Weather", "PlaySelectWeatherIn"},
        {IntroState::TuneCar, "Tuning", "PlaySelectWeatherIn", "Idle", IntroState::SelectWeather,
         "Tuning,Weather", "PlaySelectWeatherIn"},
        {IntroState::SelectRaceType, "RaceType", "PlayIntro", "PlaySelectRaceTypeOut",
         IntroState::Intro, "Intro", "AnimateIntroIn"},
        // From any other screen the intro button only changes the state.
        {IntroState::SelectTrack, "Track", "PlayIntro", "Idle", IntroState::Intro, "Track", "Idle"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " from " + c.fromScreen);
        // A new world for each row, so that no timed step still pending from the row before can
        // change this one.
        Menu m("case" + std::to_string(n++));
        ASSERT_NE(m.menu, nullptr);
        // The menu has already opened on the intro, so everything is hidden first and then just
        // the row's own screen is turned on.
        m.menu->ClearAll();
        m.Show("Tuning", false);
        m.Show(c.fromScreen, true);
        // The operation chooses its out step by this state, not by what is visible, so it has to
        // agree with the screen shown above.
        m.gm->gameState = c.from;
        // Replaces the intro animation played at the opening, so that "Idle" after the press means
        // no out animation was started.
        m.animator->Play("Idle");

        m.Call(c.operation);
        EXPECT_EQ(m.Played(), c.outPlayed);
        EXPECT_EQ(m.gm->gameState, c.to);  // at the press, before anything shows
        // At 60 frames a second this is 0.483 s, so the old screen must still be up; the next
        // frame makes it 0.5 s.
        m.g.Frames(29);
        EXPECT_EQ(m.ShownScreens(), c.fromScreen);
        m.g.Frames(1);
        EXPECT_EQ(m.ShownScreens(), c.shownAfter);
        EXPECT_EQ(m.Played(), c.inPlayed);
        EXPECT_EQ(m.gm->gameState, c.to);
    }
}

TEST(MenuFlow, TheFirstFrameOpensTheScreenTheGameManagerHolds) {
    struct Case {
        const char* gameState;
        const char* shownAtOnce;
        const char* playedAtOnce;
        const char* shownLater;
        const char* playedLater;
    };
    // The intro is up within the first frame. The other start screens go through the same
    // half-second delay as a press, so they show nothing at first.
    const Case cases[] = {
        {"Intro", "Intro", "AnimateIntroIn", "Intro", "AnimateIntroIn"},
        {"SelectRaceType", "", "", "RaceType", "PlaySelectRaceTypeIn"},
        {"SelectTrack", "", "", "Track", "PlaySelectTrackIn"},
        {"SelectCar", "", "", "Car", "PlaySelectKarIn"},
        // Never start states: every screen stays hidden until a button is pressed.
        {"TuneCar", "", "", "", ""},
        {"SelectWeather", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameState);
        // The state serves twice, as the world's name and as the game manager's starting state.
        Menu m(c.gameState, c.gameState);
        ASSERT_NE(m.menu, nullptr);
        m.Show("Tuning", false);  // not cleared at the start; it shows nothing here
        EXPECT_EQ(m.ShownScreens(), c.shownAtOnce);
        EXPECT_EQ(m.Played(), c.playedAtOnce);
        m.g.Frames(30);
        EXPECT_EQ(m.ShownScreens(), c.shownLater);
        EXPECT_EQ(m.Played(), c.playedLater);
    }
}

TEST(MenuFlow, EnteringOnTheCarScreenClosesTheCurtainAndOpensIt03sAfterTheCarShows) {
    Menu m("car", "SelectCar", 1.0f);
    EXPECT_TRUE(m.menu->ClosingEyes());
    m.g.Frames(29);
    EXPECT_FALSE(m.Shown("Car"));
    m.g.Frames(1);
    EXPECT_TRUE(m.Shown("Car"));
    EXPECT_TRUE(m.menu->ClosingEyes());
    // The curtain opens 0.3 s, or 18 frames, after the car shows. After 17 it must still be
    // closing.
    m.g.Frames(17);
    EXPECT_TRUE(m.menu->ClosingEyes());
    m.g.Frames(1);
    EXPECT_FALSE(m.menu->ClosingEyes());
}

// Walks the screens in menu order within one world, because each press relies on the state the one
// before it left behind. Entering a screen hides its guidance list for this player, and leaving it
// shows the list again.
TEST(MenuFlow, FirstTimePlayersSeeTheInformationPanelAndNotTheReturningPlayersObjects) {
    Menu m("first");
    EXPECT_TRUE(m.menu->IsFirstTimePlayer());
    EXPECT_TRUE(m.Shown("Info"));
    EXPECT_FALSE(m.Shown("FtIntro"));

    m.Call("PlaySelectRaceTypeIn");
    m.g.Frames(30);
    // Leaving the intro restores both lists, whatever the player kind.
    EXPECT_TRUE(m.Shown("FtIntro"));
    EXPECT_FALSE(m.Shown("Info"));
    EXPECT_FALSE(m.Shown("FtRaceType"));

    m.Call("PlaySelectTrackIn");
    m.g.Frames(30);
    EXPECT_TRUE(m.Shown("FtRaceType"));  // shown again on the way out
    EXPECT_FALSE(m.Shown("FtTrack"));

    m.Call("PlaySelectKarIn");
    m.g.Frames(30);
    EXPECT_TRUE(m.Shown("FtTrack"));
    EXPECT_FALSE(m.Shown("FtCar"));

    // The weather screen has no guidance list of its own, so only the return of the car's list is
    // left to check.
    m.Call("PlaySelectWeatherIn");
    m.g.Frames(30);
    EXPECT_TRUE(m.Shown("FtCar"));
}

TEST(MenuFlow, ReturningPlayersNeverLoseTheirObjects) {
    PlayerData returning = ReturningPlayer();
    Menu m("returning", "Intro", 0.05f, &returning);
    EXPECT_FALSE(m.menu->IsFirstTimePlayer());
    EXPECT_TRUE(m.Shown("FtIntro"));
    EXPECT_FALSE(m.Shown("Info"));
    for (const char* op :
         {"PlaySelectRaceTypeIn", "PlaySelectTrackIn", "PlaySelectKarIn", "PlaySelectWeatherIn"}) {
        SCOPED_TRACE(op);
        m.Call(op);
        // Looks after every frame, since an object hidden at the press and restored half a second
        // later would pass a check made only at the end.
        for (int i = 0; i < 30; ++i) {
            m.g.Frames(1);
            for (const char* list : {"FtIntro", "FtRaceType", "FtTrack", "FtCar"})
                EXPECT_TRUE(m.Shown(list)) << list;
        }
    }
}

TEST(MenuFlow, TheTrackScreenRefreshesTheShownTrackCardsAtThePress) {
    Menu m("refresh");
    auto* card = m.g.At<TrakKontroller>("Menu/Card");
    // A value no refresh would produce. No frame runs between the press and the check, so the
    // operation itself must have rewritten it; the 3 expected matches the card's rakeTrakId.
    card->racetypeTitle = "stale";
    m.Call("PlaySelectTrackIn");
    EXPECT_EQ(card->racetypeTitle, "Level 3");
}

TEST(MenuFlow, TheCurtainClosesWhileTheCarChangesAndOpensAsLongAgain) {
    struct Case {
        float speed;
        float closedAlpha;  // after the 0.8 s of one car switch
    };
    // The opacity grows by speed times time: 0.05 * 0.8 = 0.04 and 1.0 * 0.8 = 0.8. The curtain is
    // fully black in neither case.
    for (Case c : {Case{0.05f, 0.04f}, Case{1.0f, 0.8f}}) {
        SCOPED_TRACE(c.speed);
        Menu m("curtain" + std::to_string(c.speed), "Intro", c.speed);
        auto* curtain = m.g.At<engine::Image>("Menu/Curtain");
        m.g.Frames(5);
        EXPECT_EQ(curtain->color.a, 0.0f);  // open: a negative opacity is never shown
        // An open curtain can rest slightly below zero, as the end of this test shows. The
        // expected alphas count from exactly 0.
        m.menu->eyesOpacity = 0;
        m.Call("PlaySelectKarIn");
        m.g.Frames(48);  // 0.5 s to the car screen, 0.3 s more
        EXPECT_FALSE(m.menu->ClosingEyes());
        // The value is a sum of 48 small float steps, hence the tolerance.
        EXPECT_NEAR(m.menu->eyesOpacity, c.closedAlpha, 1e-4);
        EXPECT_NEAR(curtain->color.a, c.closedAlpha, 1e-4);
        // One frame short of the 48 it took to close, so about one step is left: 0.8 - 47/60 =
        // 0.017 at speed 1.
        m.g.Frames(47);
        EXPECT_GT(curtain->color.a, 0.0f);
        // The 48th step lands at about zero and rounding may leave it just above, so a second
        // frame makes sure it has passed.
        m.g.Frames(2);
        EXPECT_EQ(curtain->color.a, 0.0f);
        const float opened = m.menu->eyesOpacity;
        EXPECT_LT(opened, 0.0f);
        m.g.Frames(10);
        EXPECT_EQ(m.menu->eyesOpacity, opened);  // left alone once open
    }
}

TEST(MenuFlow, TheWeatherScreenClosesTheCurtainOnItsWayOut) {
    Menu m("weatherOut", "Intro", 1.0f);
    // The out operation is called on its own while the state is still Intro, so its screen has to
    // be turned on by hand.
    m.g.world.Find("Menu/Weather")->SetActive(true);
    m.Call("PlaySelectWeatherOut");
    EXPECT_TRUE(m.menu->ClosingEyes());
    EXPECT_EQ(m.Played(), "PlaySelectWeatherOut");
    EXPECT_EQ(m.gm->gameState, IntroState::Intro);  // out operations leave the state alone
    m.g.Frames(30);
    EXPECT_FALSE(m.Shown("Weather"));
    // 30 and 18 frames make 0.8 s from the press, as long as the curtain closes for a car switch.
    m.g.Frames(18);
    EXPECT_FALSE(m.menu->ClosingEyes());
}

TEST(MenuFlow, PressingTwiceRunsTheInStepTwice) {
    Menu m("twice");
    m.Call("PlaySelectRaceTypeIn");
    m.g.Frames(10);
    m.Call("PlaySelectRaceTypeIn");
    // 30 frames after the first press but only 20 after the second, so just the first in step has
    // run.
    m.g.Frames(20);
    EXPECT_TRUE(m.Shown("RaceType"));
    // Hidden by hand so that only a second in step can bring it back.
    m.Show("RaceType", false);
    m.g.Frames(10);
    EXPECT_TRUE(m.Shown("RaceType"));  // the second press showed it again
    EXPECT_EQ(m.Played(), "PlaySelectRaceTypeIn");
    // The second in step started the animation over on this very frame. Had it run only once, the
    // state would be 10 frames old.
    EXPECT_EQ(m.animator->StateTime(), 0.0f);
}

TEST(MenuFlow, ASwitchPendingWhenTheMenuGoesDoesNotReachIt) {
    Menu m("gone");
    m.Call("PlaySelectKarIn");
    // From here on only gm may be used; menu and animator belonged to the destroyed object.
    m.g.world.Destroy(*m.g.world.Find("Menu"));
    m.g.Frames(60);  // the game manager's timed actions fire into nothing
    EXPECT_EQ(GameManager::instance.Get(), m.gm);
    // The state was set at the press, so it stands although the screen switch never finished.
    EXPECT_EQ(m.gm->gameState, IntroState::SelectCar);
}
