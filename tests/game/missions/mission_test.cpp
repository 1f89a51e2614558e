// The level's mission logic on a small level: the track start, parking stars and the park
// button, the finish panel and its booking, speeding and police stops, the countdown and taxi
// fares. The vehicle is a box without wheels that the tests move and push.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/InGameTrackController.h"
#include "game/missions/LevelController.h"
#include "game/missions/parkingDestinationController.h"
#include "game/profile/ProfileStore.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

using namespace game;
using engine::Vec3;
using gametest::GameWorld;

namespace {

// Plays short scenes and reads back what the player would see, such as active panels, label texts
// and star colours, together with the profile and the vehicle. Two tests set up their own world;
// the others build a Level, which goes through the menu scene, chooses a card and loads the level
// scene. From there a test moves the car or calls the panel directly, runs frames and looks again.
// Waits and countdowns are therefore frame counts, and the order of moves and frames within a test
// matters. The game manager and its profile carry over from the menu to the level, and the booking
// checks read them.
std::string Fixture(const char* name) {
    return gametest::ReadFixture(std::string("missions/fixtures/") + name);
}

// Holds one running level. The pointers are fetched once in the constructor, gm before the scene
// change and panel and lc after it, and tests go on using them after a retry. The car is not kept
// here because a retry replaces it.
struct Level {
    GameWorld g;
    GameManager* gm = nullptr;
    CasyCanvasController* panel = nullptr;
    LevelController* lc = nullptr;

    // Enters the level with the card at `card` chosen and the race type set.
    Level(const std::string& name, const char* card, RaceType type = RaceType::DrivingSchool,
          bool firstTime = true)
        : g(name, Fixture("menu.json"), Fixture("level.json")) {
        // The menu runs first because the level depends on what the game manager holds: the chosen
        // card, the race type and the first-time flag. They must be set before LoadScene(1), since
        // the level starts in the one frame that follows.
        EXPECT_EQ(g.Start(), "");
        g.Frames(1);  // the game manager loads the profile
        gm = GameManager::instance.Get();
        gm->playerData->isFirstTime = firstTime;
        gm->raceType = type;
        auto* chosen = g.At<TrakKontroller>(card);
        chosen->SetDetails();
        gm->SetSelektedTrak(chosen);
        EXPECT_EQ(g.world.Service<engine::SceneManager>().LoadScene(1), "");
        g.Frames(1);  // the level starts
        panel = g.At<CasyCanvasController>("CasyCanvas");
        lc = g.At<LevelController>("LevelController");
    }

    // Looked up afresh on each call. A retry puts a new vehicle in place, so a reference kept
    // across one would still mean the old car.
    vehiclekit::VehicleController& Car() {
        return *vehiclekit::VehicleSceneManager::Find(g.world)->activePlayerVehicle;
    }
    CarDetailController& Detail() { return *Car().GetComponent<CarDetailController>(); }
    // A path that leads to no object counts as inactive, just like an object that is off or sits
    // under a parent that is off. An expected false therefore also holds when nothing is found at
    // the path.
    bool Active(const char* path) {
        engine::SceneObject* o = g.world.Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Text(const char* path) { return g.At<engine::TextLabel>(path)->text; }
    // Counts by exact colour. A star in neither of the two known colours would merely count as
    // unlit, so the loop also fails the test for it and names the star.
    int LitStars(const char* parent) {
        int lit = 0;
        for (const char* s : {"/S1", "/S2", "/S3", "/S4"}) {
            engine::Color c = g.At<engine::Image>((std::string(parent) + s).c_str())->color;
            if (c == CasyCanvasController::kLitStar) ++lit;
            EXPECT_TRUE(c == CasyCanvasController::kLitStar ||
                        c == CasyCanvasController::kUnlitStar)
                << parent << s;
        }
        return lit;
    }
    // Puts the vehicle at a point, standing or moving, and lets a few physics steps run.
    void Put(Vec3 at, Vec3 velocity = {0, 0, 0}, int frames = 3) {
        // Position and velocity are both set before the frames, so the physics steps start from
        // the two together. The default zero velocity also stops a car that an earlier call left
        // moving.
        Car().GetTransform().SetPosition(at);
        Car().GetComponent<engine::RigidBody>()->SetVelocity(velocity);
        g.Frames(frames);
    }
    // One pass through the speed zone at z = -100, then out of the way.
    void Pass(float kmh) {
        // The frame count is the time for 6.5 m at this speed plus three frames. At 50 km/h, v is
        // 13.9 m/s and 60 * 6.5 / 13.9 is cut to 28, so 31 frames carry the car about 7.2 m, from
        // z = -96 to beyond -103.
        const float v = kmh / 3.6f;
        Put({0, 0, -96}, {0, 0, -v}, int(60 * 6.5f / v) + 3);
        Put({20, 0, -60});
    }
    double Seconds(double s) {
        // Whole frames at 60 a second: 0.45 s gives 27 and 1.3 s gives 78. Adding 0.5 before the
        // cut keeps a product that lands just under a whole number from losing a frame.
        g.Frames(int(s * 60 + 0.5));
        return s;
    }
    // Esc pressed and let go, over a few frames as the window reports it.
    void TapPause() {
        // The key stays down for three frames, yet the tests expect one tap to do one thing: the
        // first opens the pause panel and the next closes it. A key that acted on every held frame
        // would fail them.
        auto& keys = g.world.Service<engine::Input>();
        keys.SetHeld(engine::InputAction::Pause, true);
        g.Frames(3);
        keys.SetHeld(engine::InputAction::Pause, false);
        keys.BeginFrame();
        g.Frames(1);
    }
    bool AnyPolicePanel() {
        return Active("CasyCanvas/SpeedPolice") || Active("CasyCanvas/TimePolice");
    }
};

}  // namespace

// Each case pairs a card with a race type in a new Level. With no matching track, activeTrak stays
// empty and the car is expected at {50, 0, 50} instead of a track's own start.
TEST(LevelStart, TakesTheTrackMatchingTheCardByNumberAndKind) {
    struct Case {
        const char* card;
        RaceType type;
        const char* track;  // nullptr: none taken
        Vec3 start;
        bool parkingMarkers;
    };
    const Case cases[] = {
        {"Cards/School1", RaceType::DrivingSchool, "School1", {0, 0, -20}, true},
        // Number 2 exists only as a taxi track: a card of the other kind takes nothing.
        {"Cards/School2", RaceType::DrivingSchool, nullptr, {50, 0, 50}, false},
        {"Cards/Taxi1", RaceType::Taxi, "Taxi1", {0, 0, 200}, false},
        // The free city looks up no track, whatever card is still chosen.
        {"Cards/School1", RaceType::FreeRide, nullptr, {50, 0, 50}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        Level l("start" + std::to_string(n++), c.card, c.type);
        SCOPED_TRACE(c.card);
        auto& car = l.Car();
        EXPECT_LT(glm::length(car.GetTransform().Position() - c.start), 1e-3f);
        EXPECT_NE(&car.Object(), l.g.world.Find("Car"));  // a copy is driven
        EXPECT_FALSE(l.Active("Car"));                    // the template waits, inactive
        EXPECT_TRUE(car.canControl);
        EXPECT_TRUE(car.engineRunning);
        EXPECT_FALSE(car.Object().FindChild("Podium")->ActiveSelf());  // show-mode objects off
        EXPECT_EQ(l.Active("CasyCanvas/Stars"), c.parkingMarkers);
        EXPECT_FALSE(l.Active("School1Again"));  // the later duplicate stays off
        if (c.track) {
            EXPECT_TRUE(l.Active(c.track));
            // Compared by address, so the check tells which object was taken and not merely that
            // some track of the right number and kind was.
            EXPECT_EQ(&l.lc->activeTrak->Object(), l.g.world.Find(c.track));
        } else {
            EXPECT_FALSE(l.lc->activeTrak);
        }
        if (c.type == RaceType::Taxi) {
            EXPECT_TRUE(l.Active("Taxi1/PickUp"));
        }
    }
}

TEST(LevelStart, AMissingPanelIsReportedWithTheController) {
    // The world is set up by hand here because Level reads level.json itself and leaves no way to
    // pass in a changed copy.
    std::string level = Fixture("level.json");
    const std::string tag = R"("tag": "CasyCanvas")";
    // If the tag text is not in the fixture, find gives npos and replace throws std::out_of_range.
    // A fixture written with other spacing thus stops the test instead of letting it run with the
    // panel still tagged.
    level.replace(level.find(tag), tag.size(), R"("tag": "Untagged")");
    GameWorld g("missing", Fixture("menu.json"), level);
    ASSERT_EQ(g.Start(), "");
    g.Frames(1);
    GameManager::instance->SetSelektedTrak(g.At<TrakKontroller>("Cards/School1"));
    ASSERT_EQ(g.world.Service<engine::SceneManager>().LoadScene(1), "");
    g.Frames(2);
    bool found = false;
    // Both texts must stand in the same log line: the message has to name the controller along
    // with the missing tag.
    for (const std::string& line : g.world.GetLog().Lines())
        found |= line.find("LevelController") != std::string::npos &&
                 line.find("no object tagged \"CasyCanvas\"") != std::string::npos;
    EXPECT_TRUE(found);
    // A level that starts properly switches this template off and drives a copy. Finding it still
    // active shows that the start stopped before that swap.
    EXPECT_TRUE(g.world.Find("Car")->ActiveSelf());  // nothing half done
}

// The number of lit stars follows how many corners touch, not which ones: corners 3 and 4 alone
// light two stars, and so do corners 1 and 2.
TEST(Parking, StarsFollowTheTouchedCornersByCount) {
    Level l("stars", "Cards/School1");
    struct Step {
        Vec3 at;
        int stars;
    };
    const Step steps[] = {
        {{0, 0, 0}, 4},      // covering the bay
        {{0, 0, -3.5f}, 2},  // corners 3 and 4 only: the first two stars
        {{0, 0, 3.5f}, 2},   // corners 1 and 2
        {{20, 0, -20}, 0},   // out again
    };
    // The four steps share one level and take three frames each, 12 in all or 0.2 s, so they are
    // over well before the timed finish that the first touch sets off.
    for (const Step& s : steps) {
        l.Put(s.at);
        EXPECT_EQ(l.g.At<parkingDestinationController>("School1/Bay")->hitPoints, s.stars);
        EXPECT_EQ(l.LitStars("CasyCanvas/Stars"), s.stars) << s.at.z;
        EXPECT_EQ(l.panel->activateParkButton, s.stars > 0);
    }
    EXPECT_FALSE(l.Active("CasyCanvas/Park"));
}

// The wait starts with the first touch and goes on although the car leaves the bay. The stars,
// however, are those of the moment the mission ends.
TEST(Parking, TheMissionEndsOneAndAHalfSecondsAfterTheFirstTouch) {
    Level l("rollout", "Cards/School1");
    l.Put({0, 0, -3.5f});
    EXPECT_TRUE(l.Active("CasyCanvas/Park"));
    l.Put({20, 0, -20});  // rolled out again before the timed end
    EXPECT_FALSE(l.Active("CasyCanvas/Park"));
    // The two moves above took 3 frames each, 0.1 s together, so this wait ends about 1.4 s after
    // the touch, and the next one takes it to 1.6 s. The finish at 1.5 s lies between them.
    l.Seconds(1.3);
    EXPECT_FALSE(l.Active("CasyCanvas/Finish"));
    l.Seconds(0.2);
    EXPECT_TRUE(l.Active("CasyCanvas/Finish"));
    // Two corners touched at first, but none does when the panel opens, so no star is lit.
    EXPECT_EQ(l.LitStars("CasyCanvas/Finish"), 0);
    EXPECT_FALSE(l.Car().canControl);
    EXPECT_FALSE(l.Car().engineRunning);
}

// Follows one finish from the panel to the saved file. The card's 120 and 12 are what the panel
// lists; continue credits twice that, 240 and 24, and the doubled reward three times, 360 and 36.
// The experience is 500.
TEST(Outcome, FinishPanelShowsTheCardAndContinueBooksAndCredits) {
    Level l("finish", "Cards/School1");
    PlayerData& p = *l.gm->playerData;
    const int cash = p.cash, drag = p.dragPoints, xp = p.experience;
    l.Put({0, 0, 0});
    l.Seconds(1.5);
    ASSERT_TRUE(l.Active("CasyCanvas/Finish"));
    EXPECT_EQ(l.LitStars("CasyCanvas/Finish"), 4);
    EXPECT_EQ(l.Text("CasyCanvas/Finish/Cash"), "120");  // base 100 + 20 per track number
    EXPECT_EQ(l.Text("CasyCanvas/Finish/Drag"), "12");
    EXPECT_EQ(l.Text("CasyCanvas/Finish/Kind"), "DrivingSchool");
    EXPECT_EQ(l.Text("CasyCanvas/Finish/Number"), "1");
    // The card's amounts stay; beside them what continue and the doubled reward credit.
    EXPECT_EQ(l.Text("CasyCanvas/Finish/Credited"), "240$ + 24Dp + 500Xp");
    EXPECT_EQ(l.Text("CasyCanvas/Finish/X2/Label"), "GET 360$ + 36Dp");
    // Read before the wait for the Continue button, so that the later comparison covers 90 frames
    // in which a running countdown would have lost 0.9.
    const float timeAtFinish = l.panel->timeLeft;
    EXPECT_FALSE(l.Active("CasyCanvas/Finish/Continue"));
    l.Seconds(1.5);
    EXPECT_TRUE(l.Active("CasyCanvas/Finish/Continue"));
    EXPECT_FLOAT_EQ(l.panel->timeLeft, timeAtFinish);  // the countdown stopped
    // The doubled-reward bar has run down 0.005 a frame since the panel opened.
    EXPECT_NEAR(l.g.At<engine::Slider>("CasyCanvas/Finish/Bar")->value, 1 - 0.005f * 91, 0.011f);

    l.panel->FinishTask(true);  // no advert can be shown yet: nothing happens
    EXPECT_EQ(p.races, 0);
    EXPECT_TRUE(l.Active("CasyCanvas/Finish"));

    // Unlike the call with true, this one books the race, pays the reward and closes the panel at
    // once, with no frame run in between.
    l.panel->FinishTask(false);
    EXPECT_FALSE(p.isFirstTime);
    EXPECT_EQ(p.races, 1);
    EXPECT_EQ(p.lastRaceId, 1);
    EXPECT_EQ(p.cash, cash + 240);  // twice over, as the panel said
    EXPECT_EQ(p.dragPoints, drag + 24);
    EXPECT_EQ(p.experience, xp + 500);
    EXPECT_FALSE(l.Active("CasyCanvas/Finish"));
    EXPECT_FALSE(l.Active("CasyCanvas/Pause"));
    EXPECT_EQ(l.gm->loadStateIntro, IntroState::SelectTrack);
    EXPECT_TRUE(l.gm->searchForGC);
    // Loaded back through the profile store, so these checks see what reached the file and not
    // just the game manager's copy in memory.
    auto saved = LoadPlayer(l.g.world.GetPlatform(), l.g.world.GetLog());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->races, 1);
    EXPECT_EQ(saved->cash, cash + 240);
    EXPECT_EQ(saved->lastRaceId, 1);
}

// The doubled reward arrives first, then a second time, then continue is pressed. The first
// booking must use up the finish: one race and 3 * 120 = 360 in cash, with nothing added by the
// two later calls.
TEST(Outcome, AFinishIsBookedOnceWhateverReportsIt) {
    Level l("once", "Cards/School1");
    l.lc->FinishTask();
    PlayerData& p = *l.gm->playerData;
    const int cash = p.cash;
    l.panel->HideFinishLevelModal(true);
    // A second rewarded slot reports its reward too, and continue is pressed after all.
    l.panel->HideFinishLevelModal(true);
    l.panel->FinishTask(false);
    EXPECT_EQ(p.races, 1);
    EXPECT_EQ(p.cash, cash + 360) << "the doubled reward is paid once";
}

// Race count and reward must reach the file together. With two writes, a game ended between them
// would leave a race on file without its pay, or the pay without the race.
TEST(Outcome, AFinishReachesTheFileInOneWriteWithItsReward) {
    for (bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "the advert's doubled reward" : "continue");
        Level l(doubled ? "one_write_doubled" : "one_write", "Cards/School1");
        l.lc->FinishTask();
        // Counted after FinishTask, so a write made while the panel opens would not be mixed up
        // with the one that books the finish.
        const int writes = l.gm->ProfileWrites();
        // The advert manager calls this once the doubling advert has paid.
        l.panel->HideFinishLevelModal(doubled);
        EXPECT_EQ(l.gm->ProfileWrites(), writes + 1);
        auto saved = LoadPlayer(l.g.world.GetPlatform(), l.g.world.GetLog());
        ASSERT_TRUE(saved.has_value());
        // Compares the whole profile, so a field changed in memory after the write would show up
        // here too.
        EXPECT_EQ(*saved, *l.gm->playerData);
        EXPECT_EQ(saved->races, 1);
        EXPECT_EQ(saved->cash, doubled ? 360 : 240);
    }
}

// The profile in memory must change only if the write succeeds. Otherwise a second try would add
// the race and the reward on top of the first.
TEST(Outcome, AFinishWhoseWriteFailsBooksNothingAndCanBeTriedAgain) {
    Level l("write_fails", "Cards/School1");
    l.lc->FinishTask();
    // A copy, not a reference: it has to keep the old values while the game manager's own profile
    // is worked on.
    const PlayerData before = *l.gm->playerData;
    const std::filesystem::path folder = l.g.profileDir;
    // The temporary stream closes at the end of the statement, so a regular file stands at that
    // path before it is named as the data folder. No directory can be made there, and the write
    // fails.
    std::ofstream(folder / "file") << "x";
    l.g.world.GetPlatform().SetDataFolder(folder / "file");  // a data folder that cannot be made
    EXPECT_ANY_THROW(l.panel->HideFinishLevelModal(false));
    EXPECT_EQ(*l.gm->playerData, before);
    l.g.world.GetPlatform().SetDataFolder(folder);
    // The failed attempt must leave the finish open for booking. Had it been marked as done before
    // the write, this call would add nothing.
    l.panel->HideFinishLevelModal(false);
    EXPECT_EQ(l.gm->playerData->races, before.races + 1);
    EXPECT_EQ(l.gm->playerData->cash, before.cash + 240);
}

// The count of races before the finish picks the screen: with 0 the menu opens on the tracks, with
// 1 or 2 on the cars, and from 3 on the tracks again.
TEST(Outcome, MenuOpensOnTheTrackScreenAfterTheFirstAndFromTheFourthMission) {
    Level l("count", "Cards/School1");
    l.lc->FinishTask();
    struct Case {
        int racesBefore;
        IntroState want;
    };
    const Case cases[] = {{0, IntroState::SelectTrack},
                          {1, IntroState::SelectCar},
                          {2, IntroState::SelectCar},
                          {3, IntroState::SelectTrack},
                          {7, IntroState::SelectTrack}};
    for (const Case& c : cases) {
        l.gm->playerData->races = c.racesBefore;
        // Starts each case from SelectCar, so an expected SelectTrack can only come from this
        // finish and not from the case before it.
        l.gm->loadStateIntro = IntroState::SelectCar;
        l.panel->ShowFinishLevelModal(nullptr);  // each finish is booked once
        l.panel->HideFinishLevelModal(false);
        EXPECT_EQ(l.gm->loadStateIntro, c.want) << c.racesBefore;
    }
}

// Drag and taxi runs end on different panels, each with its own Continue button. Both buttons must
// be up 1.5 s after the finish, and the Kind label must name the race type.
TEST(Outcome, EveryFinishPanelButTaxiGetsItsContinueButton) {
    struct Case {
        const char* card;
        RaceType type;
        const char* panel;
        const char* button;
        const char* kind;
    };
    const Case cases[] = {
        {"Cards/Drag1", RaceType::DragRacing, "CasyCanvas/Finish", "CasyCanvas/Finish/Continue",
         "DragRacing"},
        {"Cards/Taxi1", RaceType::Taxi, "CasyCanvas/TaxiFinish", "CasyCanvas/TaxiFinish/Continue",
         "Taxi"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Level l("kinds" + std::to_string(n++), c.card, c.type);
        // A fare ends through its own call, which opens TaxiFinish; the drag run goes through the
        // same FinishTask as a lesson.
        if (c.type == RaceType::Taxi)
            l.lc->FinishTaxiMission();
        else
            l.lc->FinishTask();
        EXPECT_TRUE(l.Active(c.panel));
        EXPECT_EQ(l.Text((std::string(c.panel) + "/Kind").c_str()), c.kind);
        l.Seconds(1.5);
        EXPECT_TRUE(l.Active(c.button)) << c.card;
    }
}

// The warnings add up over passes and a slow pass neither adds to them nor clears them: 60 and
// then 30 leaves the count at 1. Only a third counted pass brings the police panel, and with it
// game time stops.
TEST(SpeedLimits, PassesAreCountedAndTheThirdFastOneCallsThePolice) {
    struct Case {
        std::vector<float> speeds;
        std::vector<const char*> shown;  // the warning's count after each pass, "" for none
        bool police;
    };
    // Only passes at or above the limit count toward the police.
    const std::vector<Case> cases = {
        {{30, 60, 60}, {"", "1", "2"}, false},        {{30, 60, 60, 60}, {"", "1", "2", "3"}, true},
        {{30, 30, 30, 50}, {"", "", "", "1"}, false},  // exactly the limit counts
        {{50, 50, 50}, {"1", "2", "3"}, true},        {{60, 30}, {"1", "1"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        Level l("speed" + std::to_string(n++), "Cards/School1");
        float counted = 0;
        for (size_t i = 0; i < c.speeds.size(); ++i) {
            l.Pass(c.speeds[i]);
            // Works out the expected count from the speeds alone, with 50 itself included, and so
            // checks the car's counter apart from the text in the panel.
            if (c.speeds[i] >= 50) ++counted;
            EXPECT_FLOAT_EQ(l.Detail().speedLimitWarnings, counted);
            // An empty string means that the warning is not looked at after that pass; it does not
            // demand that the warning is hidden.
            if (*c.shown[i]) {
                EXPECT_TRUE(l.Active("CasyCanvas/SpeedWarning"));
                EXPECT_EQ(l.Text("CasyCanvas/SpeedWarning/Count"), c.shown[i]);
            }
        }
        // Gives the police panel half a second to appear after the last pass, and in the other
        // cases shows that none comes late.
        l.Seconds(0.5);
        EXPECT_EQ(l.Active("CasyCanvas/SpeedPolice"), c.police);
        EXPECT_EQ(l.g.world.GetTime().timeScale, c.police ? 0.0f : 1.0f);
    }
}

// A pass at 80 km/h would count with the limit on. With the flag off, it must leave both the
// counter and the warning panel untouched.
TEST(SpeedLimits, OffInTheGameManagerNothingCounts) {
    Level l("speedoff", "Cards/School1");
    l.gm->isActiveSpeedLimitInGame = false;
    l.Pass(80);
    EXPECT_FLOAT_EQ(l.Detail().speedLimitWarnings, 0);
    EXPECT_FALSE(l.Active("CasyCanvas/SpeedWarning"));
}

// Both ways out of a speeding stop close the panel, start game time and clear the warnings. They
// differ in the car: a retry puts a new one at the track's start, while continue keeps the one
// that was stopped.
TEST(PoliceStop, RetryShowsAtOnceInRealTimeAndContinueOrRetryGoOn) {
    for (bool retry : {false, true}) {
        Level l(retry ? "retry" : "continue", "Cards/School1");
        for (int i = 0; i < 2; ++i) l.Pass(70);
        // The third pass is driven by hand because Pass runs a fixed number of frames and then
        // moves the car away. Going frame by frame ends the loop on the frame the panel opens,
        // which is where the half second for the button is measured from.
        l.Put({0, 0, -96}, {0, 0, -70 / 3.6f}, 1);
        for (int i = 0; i < 60 && !l.Active("CasyCanvas/SpeedPolice"); ++i) l.g.Frames(1);
        ASSERT_TRUE(l.Active("CasyCanvas/SpeedPolice"));
        engine::SceneObject* before = &l.Car().Object();
        const float countdown = l.panel->timeLeft;
        // Game time stands still, yet the retry button shows half a second later.
        l.Seconds(0.45);
        EXPECT_FALSE(l.Active("CasyCanvas/SpeedPolice/Retry"));
        l.Seconds(0.1);
        EXPECT_TRUE(l.Active("CasyCanvas/SpeedPolice/Retry"));
        EXPECT_EQ(l.panel->timeLeft, countdown);  // the countdown waits behind the panel
        if (retry)
            l.panel->RetryLevelAfterPoliceStop();
        else
            l.panel->ViewAddToContinueAfterPoliceStop();
        EXPECT_FALSE(l.Active("CasyCanvas/SpeedPolice"));
        EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
        EXPECT_FLOAT_EQ(l.Detail().speedLimitWarnings, 0);
        // The addresses differ exactly when the level was retried, which tells a new car from the
        // old one moved back to the start.
        EXPECT_EQ(&l.Car().Object() != before, retry);
        if (retry) {
            EXPECT_FALSE(before->ActiveSelf());
            EXPECT_LT(glm::length(l.Car().GetTransform().Position() - Vec3(0, 0, -20)), 1e-3f);
        }
        EXPECT_LT(l.panel->timeLeft, l.panel->timing);  // a speeding stop leaves the countdown
    }
}

// One level goes through both ways out in turn, continue first. The second round can only run out
// again because the first refilled the countdown.
TEST(Countdown, RunningOutCallsTheTimeOverPoliceAndBothWaysRefillIt) {
    Level l("timeover", "Cards/School1");
    l.g.Frames(1);
    EXPECT_EQ(l.Text("CasyCanvas/Timer"), "4.");  // two characters of 4.98
    for (bool retry : {false, true}) {
        l.Put({20, 0, 30});
        // At 0.01 a step, 500 frames use up 5, more than the 4.98 read above.
        l.g.Frames(500);
        ASSERT_TRUE(l.Active("CasyCanvas/TimePolice"));
        EXPECT_EQ(l.panel->PoliceModalUsed(), PoliceModalType::TimeOver);
        EXPECT_EQ(l.g.world.GetTime().timeScale, 0.0f);
        if (retry)
            l.panel->RetryLevelAfterPoliceStop();
        else
            l.panel->ClosePoliceModal();
        EXPECT_FALSE(l.Active("CasyCanvas/TimePolice"));
        EXPECT_FLOAT_EQ(l.panel->timeLeft, l.panel->timing);
        EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
        // Continue leaves the car where it was put, at z = 30; a retry sets it back to the track's
        // start at z = -20.
        const float wantZ = retry ? -20.0f : 30.0f;
        EXPECT_NEAR(l.Car().GetTransform().Position().z, wantZ, 0.01f);
    }
}

// 600 frames would take 6 off a running countdown, enough to empty the one a lesson starts with.
// In the free city the label still reads 99 and no police come.
TEST(Countdown, TheFreeCityShowsNinetyNineAndNeverStops) {
    Level l("free", "Cards/School1", RaceType::FreeRide);
    l.g.Frames(600);
    EXPECT_EQ(l.Text("CasyCanvas/Timer"), "99");
    EXPECT_FALSE(l.Active("CasyCanvas/TimePolice"));
    EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
}

// With the profile no longer new, the panel is already hidden, and closing it then must leave it
// so.
TEST(FirstTime, ThePanelShowsOnlyWhileTheProfileIsNew) {
    for (bool first : {true, false}) {
        Level l(first ? "first" : "later", "Cards/School1", RaceType::DrivingSchool, first);
        EXPECT_EQ(l.Active("CasyCanvas/FirstTime"), first);
        l.panel->CloseFirstTimeModal();
        EXPECT_FALSE(l.Active("CasyCanvas/FirstTime"));
    }
}

// The fare has two halves, and each stop swaps the markers: pick-up turns itself off and drop-off
// and route on, while drop-off turns those two off. The car cannot be driven while either panel is
// up.
TEST(Taxi, PickUpStopsTheCarUntilThePanelClosesAndDropOffFinishes) {
    Level l("taxi", "Cards/Taxi1", RaceType::Taxi);
    l.Put({0, 0, 220});
    EXPECT_TRUE(l.Active("CasyCanvas/TaxiStart"));
    EXPECT_FALSE(l.Car().canControl);
    EXPECT_FALSE(l.Active("Taxi1/PickUp"));
    EXPECT_TRUE(l.Active("Taxi1/DropOff"));
    EXPECT_TRUE(l.Active("Taxi1/Route"));
    // Closing the panel gives control back. The next move then takes the car from the pick-up near
    // z = 220 to the drop-off near z = 260.
    l.panel->CloseStartTaxiModal();
    EXPECT_FALSE(l.Active("CasyCanvas/TaxiStart"));
    EXPECT_TRUE(l.Car().canControl);
    l.Put({0, 0, 260});
    EXPECT_TRUE(l.Active("CasyCanvas/TaxiFinish"));
    EXPECT_FALSE(l.Car().canControl);
    EXPECT_FALSE(l.Active("Taxi1/DropOff"));
    EXPECT_FALSE(l.Active("Taxi1/Route"));
    EXPECT_EQ(l.Text("CasyCanvas/TaxiFinish/Cash"), "170");
    EXPECT_EQ(l.Text("CasyCanvas/TaxiFinish/Drag"), "17");
    EXPECT_EQ(l.Text("CasyCanvas/TaxiFinish/Number"), "1");
    // The same multiples as for a lesson: twice 170 and 17 are credited by continue, three times
    // with the doubled reward, 510 and 51.
    EXPECT_EQ(l.Text("CasyCanvas/TaxiFinish/Credited"), "340$ + 34Dp + 500Xp");
    EXPECT_EQ(l.Text("CasyCanvas/TaxiFinish/X2/Label"), "GET 510$ + 51Dp");
}

// Game time must run again by either way out of the panel, resuming or going back to the menu, so
// the panel is opened a second time for the latter.
TEST(Pause, ThePausePanelStopsGameTimeUntilResumed) {
    Level l("pause", "Cards/School1");
    l.panel->OpenPausePanel();
    EXPECT_TRUE(l.Active("CasyCanvas/PausePanel"));
    EXPECT_EQ(l.g.world.GetTime().timeScale, 0.0f);
    l.panel->ClosePausePanel();
    EXPECT_FALSE(l.Active("CasyCanvas/PausePanel"));
    EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
    l.panel->OpenPausePanel();
    l.panel->BackToMenu();
    EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);  // else the scene change would never come
    EXPECT_EQ(l.gm->gameState, IntroState::SelectTrack);
    EXPECT_TRUE(l.gm->searchForGC);
}

// The countdown loses 0.01 and the bar 0.005 for each sixtieth of game time, whatever the frame
// rate. One second drawn as 144 frames or as 20 is 60 steps either way: 0.6 off the countdown and
// 0.3 off the bar.
TEST(Clock, CountdownAndRewardBarStepWithGameTimeNotFrames) {
    struct Case {
        double frame;  // seconds per drawn frame
        int frames;
        // At 20 frames a second each frame holds three steps. The paused case holds none, though
        // its 10800 frames make three minutes of real time.
        int steps;  // sixtieths of game time in them
        bool paused;
    };
    for (Case k : {Case{1.0 / 144, 144, 60, false}, Case{1.0 / 20, 20, 60, false},
                   Case{1.0 / 60, 10800, 0, true}}) {
        SCOPED_TRACE(testing::Message() << k.frame << (k.paused ? " s, paused" : " s"));
        Level l("clock" + std::to_string(k.frames), "Cards/School1");
        const float left = l.panel->timeLeft;
        if (k.paused) l.panel->OpenPausePanel();
        for (int i = 0; i < k.frames; ++i) l.g.world.Frame(k.frame);
        // The tolerance is far below one step of 0.01, so a single step too many or too few fails
        // the check.
        EXPECT_NEAR(l.panel->timeLeft, left - 0.01f * k.steps, 1e-4);
        EXPECT_FALSE(l.Active("CasyCanvas/TimePolice"));
        if (k.paused) continue;
        l.Put({0, 0, 0});
        l.lc->FinishTask();
        // Read straight after FinishTask, before another frame is drawn, so the drop measured
        // below covers just the frames of this case.
        const float bar = l.panel->sliderValue;
        for (int i = 0; i < k.frames; ++i) l.g.world.Frame(k.frame);
        EXPECT_NEAR(l.panel->sliderValue, bar - 0.005f * k.steps, 1e-4);
    }
}

// The key acts as a switch for the pause panel only while no police panel is up. During a stop,
// opening or closing the pause panel could set game time going behind it.
TEST(Pause, EscOpensAndClosesThePausePanelUnlessAnotherPanelIsUp) {
    Level l("esc", "Cards/School1");
    l.TapPause();
    EXPECT_TRUE(l.Active("CasyCanvas/PausePanel"));
    EXPECT_EQ(l.g.world.GetTime().timeScale, 0.0f);
    EXPECT_FALSE(l.Active("CasyCanvas/PausePanel/Quit"));  // headless: no window to close
    l.TapPause();
    EXPECT_FALSE(l.Active("CasyCanvas/PausePanel"));
    EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
    // A police stop holds the screen: the key leaves it, and its time, alone.
    l.panel->ShowPoliceModal(PoliceModalType::SpeedLimit);
    l.TapPause();
    EXPECT_FALSE(l.Active("CasyCanvas/PausePanel"));
    EXPECT_TRUE(l.Active("CasyCanvas/SpeedPolice"));
    EXPECT_EQ(l.g.world.GetTime().timeScale, 0.0f);
}

// Quitting takes two calls: AskQuit puts up the question and ConfirmQuit alone makes the request.
// Taking the question back leaves the request unmade, and it can be asked again.
TEST(Pause, QuitAsksFirstAndOnlyTheAnswerEndsTheGame) {
    Level l("quit", "Cards/School1");
    // Set after the level has started but before the panel opens, which is soon enough for the
    // Quit button to show. In a headless run it stays hidden.
    l.g.world.GetPlatform().SetHeadless(false);
    l.panel->OpenPausePanel();
    EXPECT_TRUE(l.Active("CasyCanvas/PausePanel/Quit"));
    l.panel->AskQuit();
    EXPECT_TRUE(l.Active("CasyCanvas/PausePanel/QuitConfirm"));
    l.TapPause();  // Esc takes the question back, not the panel
    EXPECT_FALSE(l.Active("CasyCanvas/PausePanel/QuitConfirm"));
    EXPECT_TRUE(l.Active("CasyCanvas/PausePanel"));
    EXPECT_FALSE(l.g.world.GetPlatform().QuitRequested());
    l.panel->AskQuit();
    l.panel->ConfirmQuit();
    EXPECT_TRUE(l.g.world.GetPlatform().QuitRequested());
}

// A second stop can arrive while the first is still up. The later one's panel replaces the
// earlier, and a single way out must then settle both: the warnings cleared, the countdown
// refilled and game time running.
TEST(PoliceStop, WhateverTheOrderOneWorkingPanelShowsAndLeavingItLeavesNone) {
    using P = PoliceModalType;
    struct Case {
        std::vector<P> stops;
        bool retry;
    };
    const std::vector<Case> cases = {
        {{P::SpeedLimit, P::TimeOver}, false},
        {{P::SpeedLimit, P::TimeOver}, true},
        {{P::TimeOver, P::SpeedLimit}, false},
        {{P::TimeOver, P::SpeedLimit}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Level l("order" + std::to_string(n++), "Cards/School1");
        // Both values start in a bad state, three warnings and almost no time, so the checks below
        // show that leaving the panel reset each of them whichever stop came last.
        l.Detail().speedLimitWarnings = 3;
        l.panel->timeLeft = 0.5f;
        for (P p : c.stops) l.panel->ShowPoliceModal(p);
        const bool timeLast = c.stops.back() == P::TimeOver;
        EXPECT_EQ(l.Active("CasyCanvas/TimePolice"), timeLast);
        EXPECT_EQ(l.Active("CasyCanvas/SpeedPolice"), !timeLast);
        if (c.retry)
            l.panel->RetryLevelAfterPoliceStop();
        else
            l.panel->ClosePoliceModal();
        // Two frames let a stop that was not settled call its panel again. They cost the countdown
        // about 0.02, which the margin of 0.1 below allows for.
        l.g.Frames(2);
        EXPECT_FALSE(l.AnyPolicePanel());
        EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
        EXPECT_FLOAT_EQ(l.Detail().speedLimitWarnings, 0);
        EXPECT_GT(l.panel->timeLeft, l.panel->timing - 0.1f);
    }
}

// With 0.5 left, 50 running steps would empty the countdown. It has to hold still for 600 frames,
// or the time-over panel would open on top of the speeding one.
TEST(PoliceStop, ASpeedingStopLeftOpenDoesNotRunTheCountdownOut) {
    Level l("speedopen", "Cards/School1");
    l.panel->timeLeft = 0.5f;
    l.panel->ShowPoliceModal(PoliceModalType::SpeedLimit);
    l.g.Frames(600);
    EXPECT_FALSE(l.Active("CasyCanvas/TimePolice"));
    EXPECT_FLOAT_EQ(l.panel->timeLeft, 0.5f);
    l.panel->ViewAddToContinueAfterPoliceStop();
    EXPECT_FALSE(l.AnyPolicePanel());
    EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
}

// Touching the bay sets a finish for 1.5 s later. A new run must cancel it, or the level would end
// with the new car still standing at its start. Both ways of starting over are tried.
TEST(Restart, ARetryOrRestartDropsTheParkFinishTimedForTheOldCar) {
    for (bool fromPause : {false, true}) {
        SCOPED_TRACE(fromPause ? "pause panel's restart" : "police retry");
        Level l(fromPause ? "restartpause" : "restartpolice", "Cards/School1");
        l.Put({0, 0, 0});
        ASSERT_TRUE(l.Active("CasyCanvas/Park"));
        // Stops about a third of the way into the wait, so the finish is still to come when the
        // level starts over.
        l.Seconds(0.5);
        if (fromPause) {
            l.panel->OpenPausePanel();
            l.panel->RestartFromPausePanel();
        } else {
            l.panel->ShowPoliceModal(PoliceModalType::SpeedLimit);
            l.panel->RetryLevelAfterPoliceStop();
        }
        EXPECT_FALSE(l.Active("CasyCanvas/PausePanel"));
        EXPECT_EQ(l.g.world.GetTime().timeScale, 1.0f);
        if (fromPause) {
            EXPECT_FLOAT_EQ(l.panel->timeLeft, l.panel->timing);  // from the start
        }
        // Twice the whole delay, so a finish still pending from the old car would have come by
        // now. The Park button must be gone too, as the new car touches no bay.
        l.Seconds(3);
        EXPECT_FALSE(l.Active("CasyCanvas/Finish"));
        EXPECT_FALSE(l.Active("CasyCanvas/Park"));
        EXPECT_TRUE(l.Car().canControl);
        EXPECT_NEAR(l.Car().GetTransform().Position().z, -20, 0.01f);
        // Parked again, the new run finishes as ever.
        l.Put({0, 0, 0});
        l.Seconds(1.6);
        EXPECT_TRUE(l.Active("CasyCanvas/Finish"));
    }
}

// Leaving the free city opens the menu at Intro and sets the race type back to DrivingSchool,
// while leaving a lesson keeps its type and opens the track choice.
TEST(Pause, LeavingTheFreeCityOpensTheMenuAtItsStartAndForgetsTheFreeCity) {
    struct Case {
        RaceType type;
        IntroState opens;
        RaceType after;
    };
    for (Case c :
         {Case{RaceType::FreeRide, IntroState::Intro, RaceType::DrivingSchool},
          Case{RaceType::DrivingSchool, IntroState::SelectTrack, RaceType::DrivingSchool}}) {
        Level l(c.type == RaceType::FreeRide ? "leavefree" : "leaveschool", "Cards/School1",
                c.type);
        l.panel->OpenPausePanel();
        l.panel->BackToMenu();
        EXPECT_EQ(l.gm->gameState, c.opens);
        EXPECT_EQ(l.gm->raceType, c.after);
    }
}

// A retry in the middle of a fare has to undo what the pick-up did: the markers go back to their
// first state, and the started flag and the income collected so far are cleared.
TEST(Taxi, AFareRetriedMidwayStartsCleanAndItsTimeOverSpeaksOfThePassenger) {
    Level l("taxiretry", "Cards/Taxi1", RaceType::Taxi);
    l.Put({0, 0, 220});
    l.panel->CloseStartTaxiModal();
    // Sixty frames between the two stops let the fare earn something, so the income checked for 0
    // after the retry was above 0 before it.
    l.Put({0, 0, 240}, {0, 0, 0}, 60);
    ASSERT_TRUE(l.Detail().isCursaTaxiStarted);
    ASSERT_GT(l.Detail().cursaIncome, 0);
    // Less than one step of 0.01, so the next frame takes the countdown past zero and calls the
    // time-over panel.
    l.panel->timeLeft = 0.005f;
    l.g.Frames(1);
    ASSERT_TRUE(l.Active("CasyCanvas/TimePolice"));
    EXPECT_NE(l.Text("CasyCanvas/TimePolice/Text").find("passenger"), std::string::npos);
    l.panel->RetryLevelAfterPoliceStop();
    l.g.Frames(1);
    EXPECT_TRUE(l.Active("Taxi1/PickUp"));
    EXPECT_FALSE(l.Active("Taxi1/DropOff"));
    EXPECT_FALSE(l.Active("Taxi1/Route"));
    EXPECT_FALSE(l.Detail().isCursaTaxiStarted);
    EXPECT_EQ(l.Detail().cursaIncome, 0);
    // The fare can be taken up again at the pick-up.
    l.Put({0, 0, 220});
    EXPECT_TRUE(l.Active("CasyCanvas/TaxiStart"));
    EXPECT_TRUE(l.Active("Taxi1/DropOff"));
}

// The time-over text depends on the kind of race: the same panel that mentions the passenger in a
// taxi run has its own sentence for a lesson.
TEST(Countdown, ALessonThatRunsOutSaysTheLessonTookTooLong) {
    Level l("schooltext", "Cards/School1");
    l.panel->timeLeft = 0.005f;
    l.g.Frames(1);
    ASSERT_TRUE(l.Active("CasyCanvas/TimePolice"));
    EXPECT_EQ(l.Text("CasyCanvas/TimePolice/Text"), "The lesson took too long.");
}

// The level as shipped: no lesson begins with the car's nose to a wall, a building or a tree,
// nor with one so close behind that reversing puts the chase camera into it. Rays at bumper
// height from the car's ends, across its width, along its heading and back.
TEST(TrackStarts, NothingSolidStandsWithinFifteenMetresAheadOfOrBehindAnyStart) {
    engine::World world;
    world.GetLog().SetEcho(false);
    auto& physics = engine::PhysicsWorld::Of(world);
    auto& loader = world.Service<engine::SceneManager>().Loader();
    loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
    auto build = loader.LoadAdditive(loader.DataFolder() / "scenes/level.json");
    // Stops the test here if the scene did not load, since the loop below uses the result of Find
    // without checking it.
    ASSERT_TRUE(build.Ok()) << build.error;
    // Rays start at the centre, so this length is added to their reach and taken off the reported
    // distance. A ray runs 17.3 m, and a hit at 10 m is reported as 7.7 m from the bumper.
    constexpr float kHalfLength = 2.3f;  // the start is the car's centre
    int starts = 0;
    for (engine::SceneObject* track : world.Find("Tracks")->Children()) {
        auto* controller = track->GetComponent<InGameTrackController>();
        ASSERT_NE(controller, nullptr) << track->Path();
        track->SetActive(true);  // its parked cars stand too
        const engine::Transform& start = controller->spawnPosition->transform;
        // Three rays each way make six per start. At -0.9, 0 and 0.9 m they cover a width of 1.8
        // m, so an obstacle off to one side of the car is met as well.
        for (float way : {1.0f, -1.0f}) {
            for (float across : {-0.9f, 0.0f, 0.9f}) {
                Vec3 from = start.Position() + start.Right() * across + Vec3{0, 0.6f, 0};
                for (const engine::RaycastHit& hit :
                     physics.RaycastAll(from, start.Forward() * way, kHalfLength + 15.0f)) {
                    // Triggers are zones a car drives through, so they do not count as solid, and
                    // the search goes on to the next hit.
                    if (hit.collider->isTrigger) continue;
                    ADD_FAILURE() << track->Path() << ": " << hit.collider->Object().Path() << " "
                                  << hit.distance - kHalfLength << " m "
                                  << (way > 0 ? "ahead of" : "behind") << " the car";
                    // One report for each blocked ray is enough; other solid hits along the same
                    // line would only repeat it.
                    break;
                }
            }
        }
        // Switched off again before the next track, whose start must be judged without this one's
        // parked cars in the way.
        track->SetActive(false);
        ++starts;
    }
    // Guards the loop itself: with tracks missing from the scene, fewer starts would be checked
    // and the test could pass unnoticed. A track added to the level or taken out needs this number
    // changed.
    EXPECT_EQ(starts, 18);  // ten lessons, five fares, three drag strips
}
