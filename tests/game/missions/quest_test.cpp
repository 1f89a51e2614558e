// The taxi fare meter, the dashboard's trip display, the passenger helpers, the free city's
// parking quests and its taxi stands, on a small free-city level with one quest point and its
// bay and one stand.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ads/ScriptedAdService.h"
#include "engine/core/Text.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/core/GameSaverController.h"
#include "game/missions/ClientTaxiAnimationController.h"
#include "game/missions/ParkingPoint.h"
#include "game/missions/QuestController.h"
#include "game/missions/QuestManagaer.h"
#include "game/missions/TaxiClientDestinationController.h"
#include "game/missions/TaxiQuestController.h"
#include "game/missions/UiQuestController.h"
#include "game/services/CustomRewardalAd.h"
#include "game/services/MediationAdsManager.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

using namespace game;
using engine::Vec3;
using gametest::GameWorld;

namespace {

// The name is relative to the missions fixtures folder, so a test passes the bare file name.
std::string Fixture(const char* name) {
    return gametest::ReadFixture(std::string("missions/fixtures/") + name);
}

// The world that each test here starts from: it boots the menu, loads scene 1 and leaves the car
// parked at (-40, 0, -40), clear of the quest point at (0, 0, 20) and the stand at (-20, 0, 0).
// The tests then move the car with Put and read the scene back by object path.
struct FreeCity {
    GameWorld g;
    // Both pointers stay null until the constructor has run the frames that bring their singletons
    // up.
    GameManager* gm = nullptr;
    QuestManagaer* quests = nullptr;

    explicit FreeCity(const std::string& name)
        : g(name, Fixture("quest_menu.json"), Fixture("quest_level.json")) {
        // Start and LoadScene report an error as text, so an empty string means success. EXPECT is
        // used because gtest's ASSERT macros return from the function and can't stand in a
        // constructor.
        EXPECT_EQ(g.Start(), "");
        g.Frames(1);
        gm = GameManager::instance.Get();
        // The profile flag and the race type are set before the load, so that the level comes up
        // with them already in place.
        gm->playerData->isFirstTime = false;
        gm->raceType = RaceType::FreeRide;
        EXPECT_EQ(g.world.Service<engine::SceneManager>().LoadScene(1), "");
        g.Frames(1);
        quests = QuestManagaer::instance.Get();
        Put({-40, 0, -40});
    }

    // Looks the vehicle up on each call instead of keeping it, so a call after a scene load gets
    // the car of the new level. There must be an active player vehicle, since nothing here checks
    // for null.
    vehiclekit::VehicleController& Car() {
        return *vehiclekit::VehicleSceneManager::Find(g.world)->activePlayerVehicle;
    }
    CarDetailController& Detail() { return *Car().GetComponent<CarDetailController>(); }
    // Moves the car without driving it and stops it dead, then runs frames so that the game
    // notices where it is. The zero speed matters at a drop-off, where a car that is still moving
    // does not count as arrived.
    void Put(Vec3 at, int frames = 3) {
        Car().GetTransform().SetPosition(at);
        Car().GetComponent<engine::RigidBody>()->SetVelocity({0, 0, 0});
        g.Frames(frames);
    }
    // A missing object also reads as inactive, so an expected false does not prove that the path
    // exists. An object under an inactive parent reads as inactive too.
    bool Active(const char* path) {
        engine::SceneObject* o = g.world.Find(path);
        return o && o->ActiveInHierarchy();
    }
    // The modal must not be null and must have the named child with a label, so tests assert the
    // modal first.
    std::string Under(engine::SceneObject* modal, const char* child) {
        return modal->FindChild(child)->GetComponent<engine::TextLabel>()->text;
    }
    std::string Timer() { return g.At<engine::TextLabel>("CasyCanvas/Timer")->text; }
    // Presses the button directly, with no pointer input or hit test in between.
    void Click(engine::SceneObject* o) { o->GetComponent<engine::Button>()->Click(); }
    // Proposes the quest of the point and accepts it.
    void Accept() {
        // A failed assertion here returns from Accept but not from the calling test. The last
        // frame already counts towards the quest: one step of 0.025 is gone from its 60 seconds
        // when Accept returns.
        Put({0, 0, 20});
        ASSERT_NE(quests->QuestModalInstance(), nullptr);
        Click(quests->QuestModalInstance()->FindChild("Yes"));
        g.Frames(1);
    }
    // Writes all four corner flags, so a smaller number also clears corners set before: Touch(3)
    // sets PP1 to PP3 and clears PP4.
    void Touch(int corners) {
        for (int i = 1; i <= 4; ++i)
            g.At<ParkingPoint>(("Bay/PP" + std::to_string(i)).c_str())->isTouched = i <= corners;
    }
    // The live profile, as opposed to SavedCash, which loads the stored one. Comparing both shows
    // that a payment was also written out.
    int Cash() { return gm->playerData->cash; }
    int SavedCash() { return GameSaverController::LoadPlayer(g.world)->cash; }
    // An advert manager over the scripted provider, with one rewarded slot for the doubled
    // reward that loads and shows as told.
    void AddAdverts(ads::LoadOutcome load, ads::ShowOutcome show) {
        ads::AdSettings settings;
        settings.provider = "scripted";
        // The unit is named "double" here and in the slot's adUnitId below; the two must match for
        // the slot to get these outcomes.
        settings.units.push_back({"double", ads::AdFormat::Rewarded, load, show});
        engine::SceneObject& root = g.world.CreateObject("Ads");
        auto& m = root.AddComponent<MediationAdsManager>();
        auto& slot = g.world.CreateObject("Double", &root).AddComponent<CustomRewardalAd>();
        slot.adType = Ads::AndroidRewardDoubleUpIncome;
        slot.adUnitId = "double";
        m.rewardalAds.push_back(&slot);
        m.UseService(std::make_shared<ads::ScriptedAdService>(g.world.MainThread(), settings),
                     "5102317");
        g.Frames(3);  // the service starts, then the slot loads
    }
};

}  // namespace

// The meter is started by its flag, without a quest. The bounds 0.55 and 0.97 are the base range
// 0.275 to 0.485 times a booster of 2. Two hundred steps add at most 194, so the loop stays far
// below the cap.
TEST(FareMeter, GrowsByTheMultipliedStepEachFrameUpToTheCap) {
    FreeCity c("meter");
    CarDetailController& d = c.Detail();
    EXPECT_EQ(d.incomeCeasTaxi->text, "0.00$");  // written on the first frame
    c.g.Frames(30);
    EXPECT_EQ(d.cursaIncome, 0.0f);  // never started: no fare
    d.isCursaTaxiStarted = true;
    for (int i = 0; i < 200; ++i) {
        float before = d.cursaIncome;
        c.g.Frames(1);
        float step = d.cursaIncome - before;
        ASSERT_GE(step, 0.55f - 1e-4f);
        ASSERT_LE(step, 0.97f + 1e-4f);
    }
    // Just under the cap of 1180, so exactly one more step is added: the fare ends between about
    // 1180.54 and 1180.96 and then stands still.
    d.cursaIncome = 1179.99f;
    c.g.Frames(1);
    const float capped = d.cursaIncome;
    EXPECT_GT(capped, 1180.0f);  // the test is made before adding
    c.g.Frames(20);
    EXPECT_EQ(d.cursaIncome, capped);
}

// The label is first written on the level's first frame and is due again 300 frames later. The
// fixture has run four frames by the time the test starts, so after 1 + 290 more the refresh is
// still pending, and the next 20 carry it past the mark.
TEST(FareMeter, LabelFollowsInFiveSecondStepsAndWaitsWhilePaused) {
    FreeCity c("meterlabel");
    CarDetailController& d = c.Detail();
    d.isCursaTaxiStarted = true;
    c.g.Frames(1);
    const std::string first = d.incomeCeasTaxi->text;
    EXPECT_EQ(first, "0.00$");
    c.g.Frames(60 * 5 - 10);
    EXPECT_EQ(d.incomeCeasTaxi->text, first);  // the refresh is pending
    c.g.Frames(20);
    const std::string second = d.incomeCeasTaxi->text;
    EXPECT_NE(second, first);
    EXPECT_EQ(second.back(), '$');
    // For "12.50$" the size is 6 and the point is at 2, which leaves the 4 characters ".50$".
    EXPECT_EQ(second.size() - second.find('.'), 4u);  // two decimals and the sign

    c.gm->PauseGame();
    const float before = d.cursaIncome;
    // Eight seconds is longer than the refresh interval, so a label running on real time would
    // have changed by now.
    c.g.Frames(60 * 8);
    EXPECT_EQ(d.cursaIncome, before);           // the fare waits for game time
    EXPECT_EQ(d.incomeCeasTaxi->text, second);  // and so does the refresh
    c.gm->ResumeGame();
    // Slightly more than one full interval, so a refresh falls due however much of the wait was
    // left at the pause.
    c.g.Frames(60 * 5 + 5);
    EXPECT_NE(d.incomeCeasTaxi->text, second);
}

// The same game time must give the same result at any frame rate. 144 frames of 1/144 s and 20
// frames of 1/20 s both make one second, or 60 steps: the countdown loses 60 * 0.025 = 1.5, and
// the fare gains 16.5 to 29.1 times the booster. At scale 0, 600 frames change neither.
TEST(FreeCityClocks, MeterAndQuestCountdownStepWithGameTimeNotFrames) {
    struct Case {
        double frame;  // seconds per drawn frame
        float scale;
        int frames;
        int steps;  // sixtieths of game time in them
    };
    for (Case k :
         {Case{1.0 / 144, 1, 144, 60}, Case{1.0 / 20, 1, 20, 60}, Case{1.0 / 60, 0, 600, 0}}) {
        SCOPED_TRACE(testing::Message() << k.frame << " s at scale " << k.scale);
        FreeCity c("clocks" + std::to_string(k.frames));
        // Accepting starts the countdown and the meter together, so one run measures both.
        c.Accept();
        CarDetailController& d = c.Detail();
        ASSERT_TRUE(d.isCursaTaxiStarted);
        // Read after Accept, whose own frame has already moved both values.
        const float fare = d.cursaIncome, left = c.quests->timeToElaps;
        // Changed only now, so that the setup runs at normal speed even in the case with scale 0.
        c.g.world.GetTime().timeScale = k.scale;
        for (int i = 0; i < k.frames; ++i) c.g.world.Frame(k.frame);
        // The tolerance leaves room for the rounding that builds up over 60 float steps.
        EXPECT_NEAR(c.quests->timeToElaps, left - 0.025f * k.steps, 1e-3);
        const float m = d.TaxiBoosterIncome;
        EXPECT_GE(d.cursaIncome - fare, 0.275f * m * k.steps - 1e-3f);
        EXPECT_LE(d.cursaIncome - fare, 0.485f * m * k.steps + 1e-3f);
    }
}

TEST(TaxiEquipment, ButtonsSwitchTheirListsAndTheDashboardMirrorsOnlyATaxi) {
    FreeCity c("equipment");
    CarDetailController& d = c.Detail();
    d.SetStartBtn(true);
    d.SetFinishBtn(false);
    EXPECT_TRUE(d.StartTaxiObjs[0]->ActiveSelf());
    EXPECT_TRUE(d.StartTaxiObjs[1]->ActiveSelf());
    EXPECT_FALSE(d.FinishTaxiObjs[0]->ActiveSelf());
    d.SetStartBtn(false);
    EXPECT_FALSE(d.StartTaxiObjs[1]->ActiveSelf());

    // Not a taxi: the trip display went off on the first frame and stays off.
    EXPECT_FALSE(c.Active("Dash/Trip"));
    // This is the text the level file gives the label; it is still there because nothing was
    // mirrored.
    EXPECT_EQ(c.g.At<engine::TextLabel>("Dash/Trip/Price")->text, "scene");
    d.isTaxiCar = true;
    // Switched on by hand, since the first frame had turned it off; for a taxi the next frame must
    // leave it on.
    c.g.world.Find("Dash/Trip")->SetActive(true);
    // The meter rewrites its label every five seconds, so this text survives the single frame and
    // can be copied to the dashboard.
    d.incomeCeasTaxi->SetText("12.50$");
    c.g.Frames(1);
    EXPECT_TRUE(c.Active("Dash/Trip"));
    EXPECT_EQ(c.g.At<engine::TextLabel>("Dash/Trip/Price")->text, "12.50$");
}

TEST(Passengers, DestinationsAreTheDirectChildrenAndTheFlagReachesTheAnimator) {
    FreeCity c("passenger");
    auto* dest = c.g.At<TaxiClientDestinationController>("Destinations");
    ASSERT_EQ(dest->TaxiClientDestinations.size(), 3u);
    // The list follows the order of the children, so the index picks the place.
    EXPECT_EQ(dest->TaxiClientDestinations[1].Get(), c.g.world.Find("Destinations/Places/B"));
    EXPECT_EQ(dest->TaxiClientDestinations[2].Get(), c.g.world.Find("Destinations/Places/C"));
    auto* anim = c.g.At<engine::Animator>("Passenger");
    EXPECT_TRUE(anim->GetBool("waitingInCar"));
    c.g.At<ClientTaxiAnimationController>("Passenger")->isWaitingInCar = false;
    // The flag is a plain field and reaches the animator on the next frame, not at the assignment.
    c.g.Frames(1);
    EXPECT_FALSE(anim->GetBool("waitingInCar"));
}

TEST(Quests, OnlyAPlainCarAtAQuestPointIsProposedAQuest) {
    FreeCity c("propose");
    c.Detail().isTaxiCar = true;
    c.Put({0, 0, 20});
    EXPECT_EQ(c.quests->QuestModalInstance(), nullptr);  // taxis get no parking quests
    // The car leaves before its kind is changed, so that each later arrival is a fresh one.
    c.Put({-40, 0, -40});
    c.Detail().isTaxiCar = false;
    c.Put({30, 0, 0});
    EXPECT_EQ(c.quests->QuestModalInstance(), nullptr);  // a destination marker
    c.Put({-40, 0, -40});

    for (int visit = 0; visit < 2; ++visit) {  // leaving closes; coming back proposes again
        c.Put({0, 0, 20});
        engine::SceneObject* modal = c.quests->QuestModalInstance();
        ASSERT_NE(modal, nullptr);
        EXPECT_TRUE(modal->ActiveInHierarchy());
        EXPECT_EQ(c.Under(modal, "Nr"), "Parking Quest nr.3");
        EXPECT_EQ(c.Under(modal, "Time"), "60s");
        EXPECT_EQ(c.Under(modal, "Offer"), "200$");
        c.Put({-40, 0, -40});
        EXPECT_EQ(c.quests->QuestModalInstance(), nullptr);
        // A proposal alone does not put the player in a quest; accepting it does.
        EXPECT_FALSE(c.quests->playerIsInQuest);
    }
}

// Follows one quest from acceptance to payment. The offer of 200 is paid by corner: three of four
// touched give 200 * 3 / 4 = 150, and the doubled amount shown beside it is 300.
TEST(Quests, AcceptedQuestCountsDownAndPaysTheTouchedCornersOnce) {
    FreeCity c("accept");
    const int cashBefore = c.gm->playerData->cash;
    c.Accept();
    EXPECT_EQ(c.quests->QuestModalInstance(), nullptr);
    EXPECT_TRUE(c.Active("Bay"));
    EXPECT_TRUE(c.quests->playerIsInQuest);
    EXPECT_TRUE(c.Detail().isCursaTaxiStarted);  // the quest starts the fare meter
    // One step has passed: 60 - 0.025 = 59.975, which the text cuts to "59." and does not round up
    // to 60.
    EXPECT_EQ(c.Timer(), "Time Left: 59.'s");
    c.Put({-40, 0, -40});  // leaving the point no longer closes anything
    EXPECT_TRUE(c.quests->Counting());
    c.Put({0, 0, 20});
    EXPECT_EQ(c.quests->QuestModalInstance(), nullptr);  // nothing new while in a quest

    c.quests->ArrivedOnParkingSpot();
    EXPECT_TRUE(c.Active("CasyCanvas/FinishParkButton"));
    c.Touch(3);
    // The running quest counts the touched corners during a frame, so parkingPoints follows the
    // flags one frame later.
    c.g.Frames(1);
    EXPECT_EQ(c.quests->parkingPoints, 3);
    c.Click(c.g.world.Find("CasyCanvas/FinishParkButton"));
    c.quests->FinishQuestOnTime();  // a second press keeps the result and the one modal
    EXPECT_EQ(c.quests->offerResult, 150);
    EXPECT_FALSE(c.Active("Bay"));
    EXPECT_FALSE(c.Active("CasyCanvas/FinishParkButton"));
    // Finishing clears the corner flags, so the next quest does not start with corners already
    // touched.
    EXPECT_EQ(c.g.At<ParkingPoint>("Bay/PP1")->isTouched, false);
    EXPECT_EQ(c.Timer(), "");
    EXPECT_EQ(c.g.world.FindAll("FinishQuestModal").size(), 1u);
    c.g.Frames(1);
    engine::SceneObject* finish = c.quests->FinishModalInstance();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(c.Under(finish, "Result"), "150$");
    EXPECT_EQ(c.Under(finish, "Double"), "300$");

    c.Click(finish->FindChild("Take"));
    c.g.Frames(1);
    EXPECT_FALSE(c.quests->playerIsInQuest);
    EXPECT_EQ(c.quests->FinishModalInstance(), nullptr);
    EXPECT_EQ(c.gm->playerData->cash, cashBefore + 150);
    EXPECT_EQ(GameSaverController::LoadPlayer(c.g.world)->cash, cashBefore + 150);
    c.quests->CollectReward(false);  // a stray second collect pays nothing
    EXPECT_EQ(c.gm->playerData->cash, cashBefore + 150);
}

// The 60 seconds last 60 / 0.025 = 2400 steps. Accept uses one and the 2397 frames below bring it
// to 2398, still counting; two more end it with no button pressed.
TEST(Quests, TimeOutAfterTwentyFourHundredFramesStillScoresACarInTheBay) {
    FreeCity c("timeout");
    c.Accept();  // one counted frame
    // Set directly and not through Put, whose extra frames would upset the exact count. The car
    // stands in the bay here and touches all four corners, which earns the full 200.
    c.Car().GetTransform().SetPosition({0, 0, 60});
    c.g.Frames(2397);
    EXPECT_TRUE(c.quests->Counting());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // whatever the remaining time reads.
    EXPECT_EQ(c.Timer().rfind("Time Left: ", 0), 0u);
    EXPECT_EQ(c.quests->parkingPoints, 4);
    c.g.Frames(2);
    EXPECT_FALSE(c.quests->Counting());
    EXPECT_EQ(c.quests->offerResult, 200);
    ASSERT_NE(c.quests->FinishModalInstance(), nullptr);
}

// The manager outlives its level, so a quest left running would block proposals after the return.
// Loading scene 0 must therefore reset it.
TEST(Quests, LeavingTheFreeCityEndsARunningQuest) {
    FreeCity c("leave");
    c.Accept();
    ASSERT_TRUE(c.quests->playerIsInQuest);
    EXPECT_EQ(c.g.world.Service<engine::SceneManager>().LoadScene(0), "");
    c.g.Frames(2);
    EXPECT_EQ(QuestManagaer::instance.Get(), c.quests);  // kept across the load
    EXPECT_FALSE(c.quests->playerIsInQuest);
    EXPECT_FALSE(c.quests->Counting());

    // Back in the free city the kept manager proposes quests again; the level's own copy went.
    EXPECT_EQ(c.g.world.Service<engine::SceneManager>().LoadScene(1), "");
    c.g.Frames(2);
    EXPECT_EQ(QuestManagaer::instance.Get(), c.quests);
    EXPECT_EQ(c.g.world.FindAll("Quests").size(), 1u);
    c.Put({0, 0, 20});
    ASSERT_NE(c.quests->QuestModalInstance(), nullptr);
    EXPECT_EQ(c.Under(c.quests->QuestModalInstance(), "Nr"), "Parking Quest nr.3");
}

// The name labels both the world and the generated test, so it must be unique and made of letters,
// digits or underscores, as gtest requires.
struct DoubleCase {
    const char* name;
    ads::LoadOutcome load;
    ads::ShowOutcome show;
    bool paysDouble;
};

class CollectDouble : public ::testing::TestWithParam<DoubleCase> {};

// Scores three corners, so the modal offers 150 or a doubled 300, then presses the double. The two
// branches differ in what the advert reported; the checks after them hold for both.
TEST_P(CollectDouble, OnlyTheAdvertsRewardPaysTheDoubleAndOnlyOnce) {
    const DoubleCase& k = GetParam();
    FreeCity c(k.name);
    c.AddAdverts(k.load, k.show);
    const int before = c.Cash();
    const int races = c.gm->playerData->races;
    c.Accept();
    // No frame runs between touching and finishing, so the amounts below also show that finishing
    // counts the corners itself.
    c.Touch(3);
    c.quests->FinishQuestOnTime();
    c.g.Frames(1);
    engine::SceneObject* finish = c.quests->FinishModalInstance();
    ASSERT_NE(finish, nullptr);
    // Taken right before the press, so that a difference of one means the doubled reward was
    // stored in a single write.
    const int writes = c.gm->ProfileWrites();
    c.Click(finish->FindChild("TakeDouble"));
    // Gives the advert time to show and report its outcome before the result is checked.
    c.g.Frames(3);
    if (k.paysDouble) {
        EXPECT_EQ(c.gm->ProfileWrites(), writes + 1);
        EXPECT_EQ(c.Cash(), before + 300);
        EXPECT_EQ(c.SavedCash(), before + 300);
        EXPECT_FALSE(c.quests->playerIsInQuest);
        EXPECT_EQ(c.quests->FinishModalInstance(), nullptr);
    } else {
        // No reward, no double: the modal stays with its single amount to take.
        EXPECT_EQ(c.Cash(), before);
        EXPECT_TRUE(c.quests->playerIsInQuest);
        // Compares with the earlier pointer, so a modal closed and opened again would fail too.
        ASSERT_EQ(c.quests->FinishModalInstance(), finish);
        c.Click(finish->FindChild("Take"));
        c.g.Frames(1);
        EXPECT_EQ(c.Cash(), before + 150);
        EXPECT_EQ(c.SavedCash(), before + 150);
        EXPECT_FALSE(c.quests->playerIsInQuest);
    }
    // A late reward (another slot's) and a further collect pay nothing more, and the advert's
    // reward never books a mission in the free city.
    const int paid = c.Cash();
    MediationAdsManager::instance->ActionsAfterAdsFinish();
    c.quests->CollectReward(true);
    c.g.Frames(1);
    EXPECT_EQ(c.Cash(), paid);
    EXPECT_EQ(c.SavedCash(), paid);
    EXPECT_EQ(c.gm->playerData->races, races);
}

// NeverLoaded keeps the outcome WatchedToEnd, so that the failed load alone withholds the double.
// The lambda turns each name into the suffix of its test.
INSTANTIATE_TEST_SUITE_P(
    Adverts, CollectDouble,
    ::testing::Values(
        DoubleCase{"Watched", ads::LoadOutcome::Loads, ads::ShowOutcome::WatchedToEnd, true},
        DoubleCase{"ClosedEarly", ads::LoadOutcome::Loads, ads::ShowOutcome::ClosedEarly, false},
        DoubleCase{"FailsToShow", ads::LoadOutcome::Loads, ads::ShowOutcome::FailsToShow, false},
        DoubleCase{"NeverLoaded", ads::LoadOutcome::Fails, ads::ShowOutcome::WatchedToEnd, false}),
    [](const auto& param) { return std::string(param.param.name); });

// One whole ride: the car stops at the stand, the passenger moves into it, the car stops at the
// drop-off, and the modal pays. The wheel is taken away on arrival and returned when the fare is
// collected.
TEST(TaxiStands, APassengerRidesToTheirPlaceAndTheFareModalPaysAndGivesTheWheelBack) {
    FreeCity c("stand");
    auto* stand = c.g.At<TaxiQuestController>("Stand");
    c.Put({-20, 0, 0});
    EXPECT_FALSE(stand->Running());  // the passenger waits for a taxi
    // Leaves the stand before becoming a taxi, so that the second stop is a new arrival.
    c.Put({-40, 0, -40});
    CarDetailController& d = c.Detail();
    d.isTaxiCar = true;
    const int before = c.Cash();
    c.Put({-20, 0, 0});
    ASSERT_TRUE(stand->Running());
    EXPECT_TRUE(c.quests->playerIsInQuest);
    // The waiting figure and the one in the car are separate objects; one is hidden as the other
    // is shown.
    EXPECT_FALSE(c.Active("Stand/Client"));
    EXPECT_TRUE(d.clientTaxi->ActiveSelf());
    // The meter shows the stand's fixed fare from the start instead of counting.
    EXPECT_FALSE(d.isCursaTaxiStarted);
    EXPECT_EQ(d.incomeCeasTaxi->text, "140.00$");
    EXPECT_TRUE(d.taxiTaken[0]->ActiveSelf());
    EXPECT_FALSE(d.taxiFree[0]->ActiveSelf());
    ASSERT_TRUE(c.Active("Stand/DropOff"));
    EXPECT_EQ(c.g.world.Find("Stand/DropOff")->transform.Position(), Vec3(3, 0, 0));

    // Driving through the place is no stop.
    c.Car().GetTransform().SetPosition({3, 0, -1});
    // Put would zero the speed, so the car is placed a metre short of the spot and given 10 m/s
    // through it.
    c.Car().GetComponent<engine::RigidBody>()->SetVelocity({0, 0, 10});
    c.g.Frames(1);
    EXPECT_TRUE(stand->Running());
    c.Put({3, 0, 0});
    EXPECT_FALSE(stand->Running());
    EXPECT_FALSE(c.Car().canControl);
    EXPECT_FALSE(c.Active("Stand/DropOff"));
    EXPECT_TRUE(c.Active("Stand/Client"));  // the next passenger waits
    ASSERT_TRUE(c.Active("Stand/Arrived"));
    // The arrived passenger stands beside the spot, 5.6 - 3 = 2.6 along x from the drop-off.
    EXPECT_LT(glm::length(c.g.world.Find("Stand/Arrived")->transform.Position() - Vec3(5.6f, 0, 0)),
              1e-4f);
    EXPECT_FALSE(d.clientTaxi->ActiveSelf());
    EXPECT_TRUE(d.taxiFree[0]->ActiveSelf());
    // The meter still reads the fare that the modal pays.
    EXPECT_FALSE(d.isCursaTaxiStarted);
    const float fare = d.cursaIncome;
    EXPECT_FLOAT_EQ(fare, 140.0f);
    EXPECT_EQ(d.incomeCeasTaxi->text, "140.00$");

    c.g.Frames(1);
    engine::SceneObject* modal = c.quests->FinishModalInstance();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->Name(), "FinishTaxiQuestModal");
    EXPECT_EQ(c.Under(modal, "SubTitle"), "You have finished your taxi quest.");
    EXPECT_EQ(c.Under(modal, "Result"), "140$");
    EXPECT_EQ(c.Under(modal, "Double"), "280$");
    // Put moves the car directly, so it gets back to the stand even though the player has no
    // control.
    c.Put({-20, 0, 0});
    EXPECT_FALSE(stand->Running());  // no new fare while this one is being paid
    EXPECT_EQ(d.cursaIncome, fare);

    c.Click(modal->FindChild("Take"));
    c.g.Frames(1);
    EXPECT_TRUE(c.Car().canControl);
    EXPECT_FALSE(c.quests->playerIsInQuest);
    EXPECT_EQ(c.quests->FinishModalInstance(), nullptr);
    EXPECT_EQ(c.Cash(), before + 140);
    EXPECT_EQ(c.SavedCash(), before + 140);
}

// The same rule as for a parking quest: a scene change must release playerIsInQuest, or the stand
// could offer nothing after the return.
TEST(TaxiStands, LeavingTheFreeCityDuringAFareEndsIt) {
    FreeCity c("standleave");
    c.Detail().isTaxiCar = true;
    c.Put({-20, 0, 0});
    ASSERT_TRUE(c.quests->playerIsInQuest);
    EXPECT_EQ(c.g.world.Service<engine::SceneManager>().LoadScene(0), "");
    c.g.Frames(2);
    EXPECT_FALSE(c.quests->playerIsInQuest);
    // Back in the free city a stand offers a fare again.
    EXPECT_EQ(c.g.world.Service<engine::SceneManager>().LoadScene(1), "");
    c.g.Frames(2);
    // The reloaded level has a new car that starts as a plain one, so the flag has to be set
    // again.
    c.Detail().isTaxiCar = true;
    c.Put({-20, 0, 0});
    EXPECT_TRUE(c.g.At<TaxiQuestController>("Stand")->Running());
    EXPECT_TRUE(c.quests->playerIsInQuest);
}
