// The race-type carousel, the track cards with their locks and rewards, the track lists by race
// type and the weather buttons, all handing their choice to the game manager.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/frontend/BehindeWorker.h"
#include "game/frontend/RaceTypeController.h"
#include "game/frontend/RaceTypeSelectorController.h"
#include "game/frontend/TrakKontroller.h"
#include "game/frontend/TrakSelektionKontroller.h"
#include "game/frontend/WeatherSelectionController.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileStore.h"

using namespace game;
using gametest::GameWorld;

namespace {

// Stops the test with a clear message where the scene lacks an object the test needs.
template <class T>
T& Must(T* p) {
    // Text and Track return values, where an ASSERT cannot be used, so a missing object is thrown
    // instead. By default the framework catches the exception, fails this one test and goes on
    // with the next.
    if (!p) throw std::logic_error("the scene lacks an object the test needs");
    return *p;
}

const char* kLevel = R"({ "objects": [ { "name": "Level" } ] })";

// A track card as the menu places it: a template with its locked and unlocked looks and labels.
const char* kScene = R"({
  "templates": [
    { "name": "Card", "tag": "TrackHolder",
      "components": [ { "type": "TrakKontroller", "Titlu": "./Title", "Description": "./Text",
          "MinimExperienkeGUI": "./Xp", "KashRewardGUI": "./Cash", "DragPointsRewardGUI": "./Drag",
          "listForLok": ["./Lock"], "listForUnlok": ["./Play"] } ],
      "children": [ { "name": "Title", "components": [ { "type": "TextLabel" } ] },
        { "name": "Text", "components": [ { "type": "TextLabel" } ] },
        { "name": "Xp", "components": [ { "type": "TextLabel" } ] },
        { "name": "Cash", "components": [ { "type": "TextLabel" } ] },
        { "name": "Drag", "components": [ { "type": "TextLabel" } ] },
        { "name": "Lock" }, { "name": "Play" } ] },
    { "name": "RaceCard",
      "components": [ { "type": "RaceTypeController", "Titlu": "./Title", "Description": "./Text",
          "Details": "./Details", "MinimLevel": "./Level", "lockedReason": "./Lock/Missing",
          "listForLok": ["./Lock"], "listForUnlok": ["./Play"] } ],
      "children": [ { "name": "Title", "components": [ { "type": "TextLabel" } ] },
        { "name": "Text", "components": [ { "type": "TextLabel" } ] },
        { "name": "Details", "components": [ { "type": "TextLabel" } ] },
        { "name": "Level", "components": [ { "type": "TextLabel" } ] },
        { "name": "Lock", "children": [ { "name": "Missing", "components": [ { "type": "TextLabel" } ] } ] },
        { "name": "Play" } ] } ],
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage" } ] },
    { "name": "Points", "components": [ { "type": "PointsManager" } ] },
    { "name": "Garage", "tag": "GarageController", "components": [ { "type": "GarageController" } ] },
    { "name": "Tracks", "children": [
      { "name": "School", "children": [
        { "name": "T1", "template": "Card", "set": { "TrakKontroller.rakeTrakId": 1, "TrakKontroller.cashReward": 100, "TrakKontroller.dragPointsReward": 10 } },
        { "name": "T2", "template": "Card", "set": { "TrakKontroller.rakeTrakId": 2, "TrakKontroller.cashReward": 100, "TrakKontroller.dragPointsReward": 10 } },
        { "name": "T3", "template": "Card", "set": { "TrakKontroller.rakeTrakId": 3, "TrakKontroller.cashReward": 100.5, "TrakKontroller.dragPointsReward": 0 } },
        { "name": "T4", "template": "Card", "set": { "TrakKontroller.rakeTrakId": 4 } },
        { "name": "T6", "template": "Card", "set": { "TrakKontroller.rakeTrakId": 6 } } ] },
      { "name": "Taxi", "children": [ { "name": "T1", "template": "Card", "set": { "TrakKontroller.racetype": "Taxi", "TrakKontroller.rakeTrakId": 1 } } ] },
      { "name": "Drag", "children": [ { "name": "T1", "template": "Card", "set": { "TrakKontroller.racetype": "DragRacing", "TrakKontroller.rakeTrakId": 1 } } ] } ],
      "components": [ { "type": "TrakSelektionKontroller", "drivingSkhoolTraks": ["Tracks/School"],
          "taxiTraks": ["Tracks/Taxi"], "dragRakingTraks": ["Tracks/Drag"] } ] },
    { "name": "Carousel",
      "components": [ { "type": "RaceTypeSelectorController", "rct": ["Carousel/School", "Carousel/Taxi", "Carousel/Police"],
          "listForLok": ["Carousel/LockedNote"], "listForUnlok": ["Carousel/Select"] } ],
      "children": [
        { "name": "School", "template": "RaceCard", "set": { "RaceTypeController.minimumLevel": 0 } },
        { "name": "Taxi", "template": "RaceCard", "set": { "RaceTypeController.racetype": "Taxi", "RaceTypeController.minimumLevel": 3,
            "RaceTypeController.racetypeTitle": "Taxi", "RaceTypeController.racetypeDescription": "Drive passengers",
            "RaceTypeController.racetypeDetails": "Mind the meter" } },
        { "name": "Police", "template": "RaceCard", "set": { "RaceTypeController.racetype": "Police", "RaceTypeController.minimumLevel": 5 } },
        { "name": "LockedNote" }, { "name": "Select" } ] },
    { "name": "Weather", "children": [
      { "name": "Day", "components": [ { "type": "WeatherSelectionController", "skyMaterialSelected": "Day" },
          { "type": "Button", "onClick": [ { "target": "Weather/Day", "component": "WeatherSelectionController", "operation": "SelectWeather" } ] } ] },
      { "name": "Rain", "components": [ { "type": "WeatherSelectionController", "skyMaterialSelected": "Rain" },
          { "type": "Button", "onClick": [ { "target": "Weather/Rain", "component": "WeatherSelectionController", "operation": "SelectWeather" } ] } ] },
      { "name": "Night", "components": [ { "type": "WeatherSelectionController", "skyMaterialSelected": "Night" },
          { "type": "Button", "onClick": [ { "target": "Weather/Night", "component": "WeatherSelectionController", "operation": "SelectWeather" } ] } ] } ] } ] })";

// A started menu with short ways to read it by scene path, such as Tracks/School/T1. The struct
// owns the world, so pointers taken from it must not outlive it, and gm is null until the
// constructor's last line.
struct Menu {
    GameWorld g;
    GameManager* gm = nullptr;

    // The name tells one world from another, which is why tests that build several add a number to
    // it. Without a profile, no file is written before the start.
    Menu(const std::string& name, const PlayerData* profile = nullptr) : g(name, kScene, kLevel) {
        if (profile) {
            std::string error;
            // The file has to be in place before Start, since the locks are worked out from the
            // profile the game reads then. ASSERT does not compile in a constructor, so after a
            // failed write the setup goes on and the error text is in the report.
            EXPECT_TRUE(
                WriteFileAtomically(g.ProfileFile().string(), EncodeProfile(*profile), error))
                << error;
        }
        EXPECT_EQ(g.Start(), "");
        g.Frames(1);
        gm = GameManager::instance.Get();
    }
    std::string Text(const std::string& path) {
        return Must(g.At<engine::TextLabel>(path.c_str())).text;
    }
    // Reads the object's own switch and not its parents'. Tests look at Lock and Play inside cards
    // the carousel is not showing, such as Carousel/Taxi, where a check through the parents would
    // say false for both.
    bool Active(const std::string& path) { return Must(g.world.Find(path)).ActiveSelf(); }
    TrakKontroller* Track(const std::string& path) {
        return &Must(g.At<TrakKontroller>(path.c_str()));
    }
};

// Level is set apart from experience and not worked out from it: Profile(1000, 1) has level 0,
// while Profile(0, 0, 3) has level 3 with no experience and still counts as a first-time player.
PlayerData Profile(int experience, int lastRaceId, int level = 0) {
    PlayerData p = FirstTimeProfile();
    p.isFirstTime = experience == 0;
    p.experience = experience;
    p.lastRaceId = lastRaceId;
    p.level = level;
    return p;
}

}  // namespace

// The expected locks fit one rule with two halves: track n is open when experience is at least 500
// * (n - 1) and the last finished track is at least n - 1. With 1000 and track 1, track 3 has its
// experience but not its last race and stays locked. With 1500 and track 3, track 4 meets both
// limits exactly and opens.
TEST(TrackCards, LocksFollowTheExperienceAndTheLastFinishedTrackOfTheProfile) {
    struct Case {
        const char* what;
        int experience, lastRaceId;
        bool locked1, locked2, locked3, locked4;
    };
    const Case cases[] = {
        {"new profile", 0, 0, false, true, true, true},
        {"track 1 finished", 500, 1, false, false, true, true},
        {"track 1 finished twice: the last-race rule holds track 3", 1000, 1, false, false, true,
         true},
        {"track 5 then track 2 finished: track 4 locks again", 2500, 2, false, false, false, true},
        {"taxi track 3 finished lets track 4 pass the last-race rule", 1500, 3, false, false, false,
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData profile = Profile(c.experience, c.lastRaceId);
        Menu m("lock" + std::to_string(n++), &profile);
        const bool want[] = {c.locked1, c.locked2, c.locked3, c.locked4};
        for (int id = 1; id <= 4; ++id) {
            std::string card = "Tracks/School/T" + std::to_string(id);
            SCOPED_TRACE(card);
            // The flag and the two looks are checked apart, as a card could work out the right
            // lock and still show the wrong objects.
            EXPECT_EQ(m.Track(card)->isLocked, want[id - 1]);
            EXPECT_EQ(m.Active(card + "/Lock"), want[id - 1]);
            EXPECT_EQ(m.Active(card + "/Play"), !want[id - 1]);
        }
        // Locked in all five cases. The closest is 2500 experience, the amount the rule gives for
        // track 6, but there the last finished track is 2 and not 5.
        EXPECT_TRUE(m.Track("Tracks/School/T6")->isLocked);
    }
}

TEST(TrackCards, ARefreshSeesTheProfileAsItIsThen) {
    Menu m("relock");
    EXPECT_TRUE(m.Track("Tracks/School/T2")->isLocked);
    // Changed in memory alone and set to exactly what track 2 asks for. The refresh has to read
    // the manager's current data, not what was loaded when the menu started.
    m.gm->playerData->experience = 500;
    m.gm->playerData->lastRaceId = 1;
    m.gm->ResetDetailsOnTrackHolders();
    EXPECT_FALSE(m.Track("Tracks/School/T2")->isLocked);
    EXPECT_FALSE(m.Active("Tracks/School/T2/Lock"));
    EXPECT_TRUE(m.Active("Tracks/School/T2/Play"));
}

TEST(TrackCards, ShowTheirNumberRequiredExperienceAndRewardsDerivedFromTheSceneAmounts) {
    Menu m("rewards");
    struct Case {
        const char* card;
        const char* title;
        const char* xp;
        const char* cash;
        const char* drag;
        int minimum;
        double cashReward, dragReward;
    };
    // The rewards are the scene's amounts plus a share that grows with the track number: cash + 20
    // * id and drag points + 2 * id, so track 3 turns 100.5 into 160.5 and 0 into 6. The
    // experience asked for is 500 * (id - 1). Halves are exact in binary, so plain equality works
    // for 160.5.
    const Case cases[] = {
        {"Tracks/School/T1", "Level 1", "0Xp", "+ 120$", "+ 12Dp", 0, 120, 12},
        {"Tracks/School/T2", "Level 2", "500Xp", "+ 140$", "+ 14Dp", 500, 140, 14},
        {"Tracks/School/T3", "Level 3", "1000Xp", "+ 160.5$", "+ 6Dp", 1000, 160.5, 6},
    };
    // The first round checks the cards as the menu started them, the next two after a refresh. If
    // a refresh added to the last result instead of the scene's amount, track 1 would go from 120
    // to 140 in the second round.
    for (int refresh = 0; refresh < 3; ++refresh) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.card) + " refresh " + std::to_string(refresh));
            std::string card = c.card;
            TrakKontroller* t = m.Track(card);
            EXPECT_EQ(m.Text(card + "/Title"), c.title);
            EXPECT_EQ(
                m.Text(card + "/Text"),
                "Make sure you start the kar korektly and then drive it to the selekted lokation");
            // The experience the card asks for, not what the race pays: track 1 shows 0Xp while
            // its xpReward is 500.
            EXPECT_EQ(m.Text(card + "/Xp"), c.xp);
            EXPECT_EQ(m.Text(card + "/Cash"), c.cash);
            EXPECT_EQ(m.Text(card + "/Drag"), c.drag);
            EXPECT_EQ(t->MinimExperienke, c.minimum);
            EXPECT_EQ(t->cashReward, c.cashReward);
            EXPECT_EQ(t->dragPointsReward, c.dragReward);
            EXPECT_EQ(t->xpReward, 500);
            EXPECT_EQ(t->missionNumber, t->rakeTrakId);
        }
        m.gm->ResetDetailsOnTrackHolders();
    }
}

TEST(TrackCards, ThePickedCardGoesToTheGameManager) {
    Menu m("pick");
    m.Track("Tracks/School/T3")->SetTrakAsSelekted();
    // Compared by object as well as by id, because the id alone does not name a card: School, Taxi
    // and Drag each have a T1 with id 1.
    EXPECT_EQ(m.gm->GetSelectedTrack().Get(), m.Track("Tracks/School/T3"));
    EXPECT_EQ(m.gm->GetSelektedTrakID(), 3);
}

TEST(TrackLists, ShowTheListOfTheChosenRaceType) {
    struct Case {
        RaceType raceType;
        bool school, taxi, drag;
    };
    const Case cases[] = {
        {RaceType::DrivingSchool, true, false, false},
        {RaceType::Taxi, false, true, false},
        {RaceType::DragRacing, false, false, true},
        // No tracks of their own: what was shown (taxi, from the setup) stays.
        {RaceType::Police, false, true, false},
        {RaceType::FreeRide, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.raceType));
        Menu m("lists" + std::to_string(static_cast<int>(c.raceType)));
        auto* lists = m.g.At<TrakSelektionKontroller>("Tracks");
        // Taxi is chosen first to leave a known state behind. The second call must then hide the
        // taxi list for driving school and drag racing, and leave it alone for police and free
        // ride.
        m.gm->raceType = RaceType::Taxi;
        lists->AktivateTraksForRakeTypeSelekted();
        m.gm->raceType = c.raceType;
        lists->AktivateTraksForRakeTypeSelekted();
        EXPECT_EQ(m.Active("Tracks/School"), c.school);
        EXPECT_EQ(m.Active("Tracks/Taxi"), c.taxi);
        EXPECT_EQ(m.Active("Tracks/Drag"), c.drag);
    }
}

TEST(BehindeWorker, ShowsOneListAndHidesTheOther) {
    engine::World world;
    engine::SceneObject& a = world.CreateObject("A");
    engine::SceneObject& b = world.CreateObject("B");
    ObjectList locked{&a}, unlocked{&b};
    // The flag speaks for the first list: true shows it and hides the second, false does the
    // opposite. With the locked looks first, a lock state can be passed as it is.
    BehindeWorker::SetAktivationForObjets(locked, unlocked, true);
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    BehindeWorker::SetAktivationForObjets(locked, unlocked, false);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_TRUE(b.ActiveSelf());
    // The list still holds its entry for A after this. B was left showing by the call before, so
    // finding it hidden afterwards proves that the second list was still handled.
    world.Destroy(a);
    BehindeWorker::SetAktivationForObjets(locked, unlocked, true);  // a destroyed entry is skipped
    EXPECT_FALSE(b.ActiveSelf());
}

TEST(RaceTypeCards, ShowTheirTextsAndLockByTheProfileLevel) {
    PlayerData profile = Profile(0, 0, 3);
    Menu m("raceCards", &profile);
    auto* taxi = m.g.At<RaceTypeController>("Carousel/Taxi");
    // SetDetails fills the labels, switches Lock and Play, and returns whether the card is locked,
    // so false means open.
    EXPECT_FALSE(taxi->SetDetails());  // level 3 is enough for minimum 3
    EXPECT_EQ(m.Text("Carousel/Taxi/Title"), "Taxi");
    EXPECT_EQ(m.Text("Carousel/Taxi/Text"), "Drive passengers");
    EXPECT_EQ(m.Text("Carousel/Taxi/Details"), "Mind the meter");
    // The card's minimum and not the player's level: the police card shows Level 5 to the same
    // level 3 player.
    EXPECT_EQ(m.Text("Carousel/Taxi/Level"), "Level 3");
    EXPECT_FALSE(m.Active("Carousel/Taxi/Lock"));
    EXPECT_TRUE(m.Active("Carousel/Taxi/Play"));

    auto* police = m.g.At<RaceTypeController>("Carousel/Police");
    EXPECT_TRUE(police->SetDetails());
    EXPECT_EQ(m.Text("Carousel/Police/Title"), "Driving School");  // the card's own defaults
    EXPECT_EQ(m.Text("Carousel/Police/Text"), "Learn how to drive in order to unlock the city");
    EXPECT_EQ(m.Text("Carousel/Police/Details"), "Use turning signals before you change the lanes");
    EXPECT_EQ(m.Text("Carousel/Police/Level"), "Level 5");
    EXPECT_TRUE(m.Active("Carousel/Police/Lock"));
    EXPECT_FALSE(m.Active("Carousel/Police/Play"));
}

TEST(RaceTypeCards, CreditedExperienceOpensThemAndALockedCardSaysWhatIsMissing) {
    PlayerData profile = Profile(1000, 1);
    Menu m("raceLevels", &profile);
    auto* taxi = m.g.At<RaceTypeController>("Carousel/Taxi");  // asks for level 3
    struct Step {
        int xp;  // credited before the card is shown again
        bool locked;
        const char* missing;
    };
    // The amount to go is 4500 less the experience so far: 4500 - 1000 = 3500. Crediting 2000
    // makes 3000 and leaves 1500, and 1500 more reaches exactly 4500, which is enough. The text is
    // then emptied, so an open card keeps no old reason.
    const Step steps[] = {
        {0, true, "Level 3 takes 4500 Xp: 3500 Xp to go"},
        {2000, true, "Level 3 takes 4500 Xp: 1500 Xp to go"},
        {1500, false, ""},
    };
    for (const Step& s : steps) {
        // The first step credits nothing and so shows the card as the saved profile makes it.
        // Experience is the third argument and counts as given, not doubled: 2000 lowers the
        // amount to go by 2000.
        if (s.xp) PointsManager::instance->IncrementCredits(0, 0, s.xp, false);
        EXPECT_EQ(taxi->SetDetails(), s.locked) << s.missing;
        EXPECT_EQ(m.Text("Carousel/Taxi/Lock/Missing"), s.missing);
    }
    EXPECT_EQ(m.gm->playerData->level, 3);
    // The profile was written with level 0, so a 3 read back from the file shows that crediting
    // raised the level and also saved it.
    auto saved = LoadPlayer(m.g.world.GetPlatform(), m.g.world.GetLog());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->level, 3);
}

TEST(RaceTypeCarousel, ShowsOneCardWrapsAroundAndHandsItsRaceTypeOver) {
    Menu m("carousel");  // level 0: only the minimum-0 card is open
    auto* carousel = &Must(m.g.At<RaceTypeSelectorController>("Carousel"));
    // Joins the names of the visible cards with commas, so the checks also catch two cards at
    // once, as in School,Taxi, and none at all, as an empty text.
    auto shown = [&] {
        std::string out;
        for (const char* c : {"School", "Taxi", "Police"})
            if (m.Active(std::string("Carousel/") + c))
                out += std::string(out.empty() ? "" : ",") + c;
        return out;
    };
    EXPECT_EQ(carousel->currentActiveRaceType, 0);
    EXPECT_EQ(shown(), "School");
    EXPECT_TRUE(m.Active("Carousel/Select"));
    EXPECT_FALSE(m.Active("Carousel/LockedNote"));

    struct Step {
        bool next;
        const char* shown;
        bool locked;
        RaceType raceType;
    };
    // From index 0 the steps go to 2, 0, 1, 2 and 0, which crosses both ends and makes a whole
    // round forwards. At level 0 the taxi card, asking for 3, and the police card, asking for 5,
    // are locked. The school card sets no race type in the scene, so DrivingSchool is its default.
    const Step steps[] = {
        {false, "Police", true, RaceType::Police},         // previous from the first shows the last
        {true, "School", false, RaceType::DrivingSchool},  // next from the last shows the first
        {true, "Taxi", true, RaceType::Taxi},
        {true, "Police", true, RaceType::Police},
        {true, "School", false, RaceType::DrivingSchool},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        carousel->ActivateRaceType(s.next);
        EXPECT_EQ(shown(), s.shown);
        // LockedNote and Select belong to the carousel, not to a card, so they have to be switched
        // again whenever another card is shown.
        EXPECT_EQ(m.Active("Carousel/LockedNote"), s.locked);
        EXPECT_EQ(m.Active("Carousel/Select"), !s.locked);
        carousel->SetSelektedRakeType();  // whatever the lock
        EXPECT_EQ(m.gm->GetRakeType(), s.raceType);
    }
}

TEST(WeatherButtons, SetTheGameManagersWeather) {
    Menu m("weather");
    EXPECT_EQ(m.gm->GetSkyMaterialSelected(),
              SkyMaterialSelected::Night);  // until a button is pressed
    struct Case {
        const char* button;
        SkyMaterialSelected weather;
    };
    // Day comes first because Night is already the starting value and would prove nothing. Day
    // comes again at the end to show that a button still works after other choices.
    for (Case c : {Case{"Weather/Day", SkyMaterialSelected::Day},
                   Case{"Weather/Rain", SkyMaterialSelected::Rain},
                   Case{"Weather/Night", SkyMaterialSelected::Night},
                   Case{"Weather/Day", SkyMaterialSelected::Day}}) {
        SCOPED_TRACE(c.button);
        // Goes through the button's onClick entry in the scene instead of calling SelectWeather,
        // so the target, component and operation named there are tested too.
        ASSERT_TRUE(m.g.At<engine::Button>(c.button)->Click());
        EXPECT_EQ(m.gm->GetSkyMaterialSelected(), c.weather);
    }
}
