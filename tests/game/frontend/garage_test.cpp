// The garage: a new profile's start, browsing, buying with either currency, the cooldown after a
// purchase and its end, the free-city button, the reward panel, handing the vehicle to the level,
// the detail panel and the camera's glide between viewpoints.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageCarDetailController.h"
#include "game/frontend/GarageController.h"
#include "game/profile/ProfileStore.h"
#include "game/vehicle/CarDetailController.h"

using namespace game;
using gametest::GameWorld;

namespace {

// Four vehicles share one inactive template and differ by their "set" values. Car2 costs 1000 cash
// or 50 drag points and Car3 one more of each, so a profile with 1000 and 50 buys Car2 exactly and
// misses Car3 by one. Taxi1 is in the general and taxi lists, not in DsCarPack. The garage finds
// its labels and buttons by path, so renaming a child also means changing the garage's fields and
// the tests' lookups. BuyCash passes 0 and BuyDp passes 1 as the currency.
const char* kMenu = R"({
  "templates": [
    { "name": "LoadingBar", "components": [ { "type": "LoadMenuController" } ] },
    { "name": "NotEnoughMoney", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Text", "components": [ { "type": "TextLabel", "text": "Not enough money" } ] } ] },
    { "name": "Car", "active": false,
      "components": [ { "type": "VehicleController" },
        { "type": "CarDetailController", "carGo": "./Body", "numereInmatriculare": ["./Plate"],
          "luminiAnexeFazaScurta": ["./Low"], "luminiAnexeFazaLunga": ["./High"], "breakingElements": ["./Brake"] } ],
      "children": [ { "name": "Body", "components": [ { "type": "MeshRenderer" } ] },
                    { "name": "Plate", "components": [ { "type": "TextLabel" } ] },
                    { "name": "Low", "active": false }, { "name": "High", "active": false },
                    { "name": "Brake", "active": false } ] } ],
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage", "systemPrefabs": ["@LoadingBar"] } ] },
    { "name": "Points", "components": [ { "type": "PointsManager" } ] },
    { "name": "Car1", "template": "Car", "set": { "CarDetailController.Id": 1, "CarDetailController.Price": 0, "CarDetailController.Marca": "Compact",
        "CarDetailController.engine": "1.4 petrol", "CarDetailController.TipTractiune": "FWD" } },
    { "name": "Car2", "template": "Car", "set": { "CarDetailController.Id": 2, "CarDetailController.Price": 1000, "CarDetailController.Marca": "Sedan",
        "CarDetailController.PriceDp": 50, "CarDetailController.engine": "2.0 turbo", "CarDetailController.TipTractiune": "AWD" } },
    { "name": "Car3", "template": "Car", "set": { "CarDetailController.Id": 3, "CarDetailController.Price": 1001, "CarDetailController.Marca": "Rally",
        "CarDetailController.PriceDp": 51, "CarDetailController.TipTractiune": 7 } },
    { "name": "Taxi1", "template": "Car", "set": { "CarDetailController.Id": 10, "CarDetailController.Price": 300 } },
    { "name": "Rig", "children": [ { "name": "Pivot", "components": [ { "type": "Camera" } ] },
        { "name": "View0", "position": [0, 2, -6] }, { "name": "View1", "position": [4, 2, 0] },
        { "name": "View2", "position": [1.5, 0.6, 1] } ] },
    { "name": "Garage", "tag": "GarageController",
      "components": [ { "type": "GarageController",
        "GeneralCarPack": ["Car1", "Car2", "Car3", "Taxi1"],
        "DsCarPack": ["Car1", "Car2", "Car3"], "TaxiCarPack": ["Taxi1"],
        "cooldownModule": "Garage/Cooldown", "cooldownTimerGui": "Garage/Cooldown/Timer",
        "carIsOwned": ["Garage/Drive"], "carIsNotOwned": ["Garage/BuyCash", "Garage/BuyDp"],
        "pretMasinaCash": "Garage/PriceCash", "pretMasinaDp": "Garage/PriceDp",
        "btnPretMasinaCash": "Garage/BuyCash", "btnPretMasinaDp": "Garage/BuyDp",
        "engineUi": "Garage/Engine", "transmissionUi": "Garage/Drivetrain",
        "NotEnoughMoneyModal": "@NotEnoughMoney",
        "playerCash": "Garage/Cash", "playerCash2": "Garage/Cash2", "playerDp": "Garage/Dp", "playerDp2": "Garage/Dp2",
        "experienceGUI": "Garage/Xp", "carsGUI": "Garage/Cars", "racesGUI": "Garage/Races",
        "minimLevelBtn": "Garage/FreeCity", "freeCityLocked": ["Garage/FreeCityNote"], "rewardPanel": "Garage/Reward",
        "carDetailPanels": ["Garage/Details"],
        "cameraPivotPosition": "Rig/Pivot", "cameraPositionsInGarage": ["Rig/View0", "Rig/View1", "Rig/View2"] } ],
      "children": [
        { "name": "Cooldown", "active": false, "children": [ { "name": "Timer", "components": [ { "type": "TextLabel" } ] } ] },
        { "name": "Drive", "components": [ { "type": "Button", "onClick": [ { "target": "Garage", "component": "GarageController", "operation": "StartDriving" } ] } ] },
        { "name": "BuyCash", "components": [ { "type": "TextLabel" }, { "type": "Button", "onClick": [ { "target": "Garage", "component": "GarageController", "operation": "BuyVehicle", "argument": 0 } ] } ] },
        { "name": "BuyDp", "components": [ { "type": "TextLabel" }, { "type": "Button", "onClick": [ { "target": "Garage", "component": "GarageController", "operation": "BuyVehicle", "argument": 1 } ] } ] },
        { "name": "Next", "components": [ { "type": "Button", "onClick": [ { "target": "Garage", "component": "GarageController", "operation": "NextVehicle" } ] } ] },
        { "name": "Previous", "components": [ { "type": "Button", "onClick": [ { "target": "Garage", "component": "GarageController", "operation": "PreviousVehicle" } ] } ] },
        { "name": "PriceCash", "components": [ { "type": "TextLabel" } ] },
        { "name": "PriceDp", "components": [ { "type": "TextLabel" } ] },
        { "name": "Engine", "components": [ { "type": "TextLabel" } ] },
        { "name": "Drivetrain", "components": [ { "type": "TextLabel" } ] },
        { "name": "Cash", "components": [ { "type": "TextLabel" } ] },
        { "name": "Cash2", "components": [ { "type": "TextLabel" } ] },
        { "name": "Dp", "components": [ { "type": "TextLabel" } ] },
        { "name": "Dp2", "components": [ { "type": "TextLabel" } ] },
        { "name": "Xp", "components": [ { "type": "TextLabel" } ] },
        { "name": "Cars", "components": [ { "type": "TextLabel" } ] },
        { "name": "Races", "components": [ { "type": "TextLabel" } ] },
        { "name": "FreeCity", "components": [ { "type": "Image" }, { "type": "Button" } ] },
        { "name": "FreeCityNote", "active": false },
        { "name": "Reward", "active": false, "children": [ { "name": "Close", "components": [ { "type": "Button",
            "onClick": [ { "target": "Garage", "component": "GarageController", "operation": "CloseRewardPanel" } ] } ] } ] },
        { "name": "Details", "components": [ { "type": "GarageCarDetailController",
            "titleTextPro2": "Garage/Details/Title", "rank": "Garage/Details/Rank", "gearbox": "Garage/Details/Gearbox",
            "engine": "Garage/Details/Engine", "accelerationSlider": "Garage/Details/Acc",
            "handlingSlider": "Garage/Details/Hand", "brakingSlider": "Garage/Details/Brake",
            "lockedObjects": ["Garage/Details/Locked"], "unlockedObjects": ["Garage/Details/Unlocked"],
            "carDetails": "Car2" } ],
          "children": [ { "name": "Title", "components": [ { "type": "TextLabel" } ] },
            { "name": "Rank", "components": [ { "type": "TextLabel" } ] },
            { "name": "Gearbox", "components": [ { "type": "TextLabel" } ] },
            { "name": "Engine", "components": [ { "type": "TextLabel" } ] },
            { "name": "Acc", "components": [ { "type": "Slider", "maxValue": 10 } ] },
            { "name": "Hand", "components": [ { "type": "Slider", "maxValue": 10 } ] },
            { "name": "Brake", "components": [ { "type": "Slider", "maxValue": 10 } ] },
            { "name": "Locked" }, { "name": "Unlocked" } ] } ] } ] })";

// A single object is enough: the drive test recognises the finished load by finding Level and no
// longer finding Garage.
const char* kLevel = R"({ "objects": [ { "name": "Level" } ] })";

// Counts finished profile writes: each save renames its temporary file over the profile.
class WriteCounter {
public:
    // Counting starts here, so a test creates the counter after the start-up saves and just before
    // the action it measures.
    explicit WriteCounter(const std::filesystem::path& dir) {
        // Non-blocking, so that Count returns once the queue is empty instead of waiting for the
        // next save.
        fd_ = inotify_init1(IN_NONBLOCK);
        // The watch is on the directory, not the file: a rename puts a new file in place of the
        // old one, and a watch on the old file would not follow it.
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    // Closing the descriptor also removes the watch.
    ~WriteCounter() {
        if (fd_ >= 0) close(fd_);
    }
    // Copying is off because the object owns the descriptor: two copies would close it twice.
    WriteCounter(const WriteCounter&) = delete;
    WriteCounter& operator=(const WriteCounter&) = delete;
    // Drains the waiting events and returns the total since construction, not since the last call.
    int Count() {
        // The buffer is read as inotify_event records, so it needs their alignment. One read can
        // fill it with several of them.
        alignas(inotify_event) char buf[8192];
        ssize_t n;
        // An empty queue makes the non-blocking read return -1, which ends the loop.
        while ((n = read(fd_, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // An event may carry no name, hence the length test first. The name itself is
                // null-terminated. Comparing it leaves out the other files in the directory, so
                // closing a temporary file under another name adds nothing and a save by rename
                // counts once.
                bool profile = e->len > 0 && std::strcmp(e->name, "RT4418pd.txt") == 0;
                // A rename over the profile, or a direct write of it.
                if (profile && (e->mask & (IN_MOVED_TO | IN_CLOSE_WRITE))) ++count_;
                // Records vary in size: len covers the name with its padding, so this lands on the
                // start of the next record.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return count_;
    }
    // Without a descriptor Count would stay at 0, so the buying test asserts this before it relies
    // on the number.
    bool Works() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    int count_ = 0;
};

// Counted in DateTime ticks, so the tests reach a later moment by adding seconds times
// kTicksPerSecond.
constexpr int64_t kNoon = 639000000000000000;  // some day at a fixed local time

// A profile that avoids the special cases: 5 races keep the reward panel closed, 900 experience is
// below the 4500 that opens the free city, and no cooldown is running. Tests that need another
// value change the copy before they save it.
PlayerData ReturningPlayer(int cash, int dragPoints) {
    PlayerData p;
    p.cash = cash;
    p.dragPoints = dragPoints;
    p.daysPlayed = 3;
    p.races = 5;
    p.experience = 900;
    // Only Car1 is owned. Its 42 is a percentage, which gives 21 litres in the fixture's 50 litre
    // tank.
    p.OwnedCars = std::vector<OwnedCar>{OwnedCar{1, std::nullopt, 0, 42}};
    p.cooldownCars = std::vector<CooldownCar>{};
    return p;
}

// Googletest builds a new fixture for each test, so the world and its profile do not carry over.
// Start has to run before the helpers are used, because garage is null and no scene is loaded
// until then. Tests that loop over different profiles on disk build their own GameWorld per case
// and leave g unstarted.
struct GarageTest : ::testing::Test {
    GameWorld g{"garage", kMenu, kLevel};
    GarageController* garage = nullptr;

    // Starts the menu with this profile on disk (none: a first start), the wall clock pinned.
    void Start(const PlayerData* profile) {
        if (profile) {
            // The file has to be there before the world starts, since the garage shows the loaded
            // profile from its first moment.
            ASSERT_TRUE(SaveProfileFile(*profile, g.ProfileFile().string(), g.world.GetLog()));
        }
        // Frames do not move this clock, only Advance does. That is why the tests can compare
        // cooldown dates and countdown texts exactly.
        g.world.GetClock().Set({kNoon, engine::DateKind::Local});
        ASSERT_EQ(g.Start(), "");
        // Some of the display is settled by the first frame and not by the start itself, such as
        // the countdown panel and the free-city button.
        g.Frames(1);
        garage = g.At<GarageController>("Garage");
        ASSERT_NE(garage, nullptr);
    }
    // A reference to the live profile: writing through it changes the game's memory, and the file
    // stays as it was until the game saves.
    PlayerData& Profile() { return *GameManager::instance->playerData; }
    // Loads the profile from disk again, independent of the copy in memory. If that fails, the
    // test is marked as failed and a default profile is returned so the remaining checks can still
    // run.
    PlayerData FromFile() {
        auto loaded = LoadPlayer(g.world.GetPlatform(), g.world.GetLog());
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(PlayerData{});
    }
    // A missing label yields a text with its path, so the comparison fails with a readable message
    // instead of a null access.
    std::string Text(const char* path) {
        auto* label = g.At<engine::TextLabel>(path);
        return label ? label->text : "<no label at " + std::string(path) + ">";
    }
    // Looks at the whole chain of parents, so an active object under a hidden panel counts as
    // hidden. The path has to exist.
    bool Active(const char* path) { return g.world.Find(path)->ActiveInHierarchy(); }
    // Goes through the button's own click, so the onClick wiring in the scene is tested along with
    // the garage method. A click the button refuses fails the test.
    void Press(const char* path) { ASSERT_TRUE(g.At<engine::Button>(path)->Click()) << path; }
    // Counts the raised copies among the scene's root objects. The template has the same name but
    // is inactive, so it is not counted.
    int Notices() {
        int n = 0;
        for (engine::SceneObject* root : g.world.Roots())
            if (root->Name() == "NotEnoughMoney" && root->ActiveInHierarchy()) ++n;
        return n;
    }
    // Goes from the selected vehicle to the detail record on the same object; null when nothing is
    // selected.
    CarDetailController* Shown() {
        return garage->selectedVehicle
                   ? garage->selectedVehicle->Object().GetComponent<CarDetailController>()
                   : nullptr;
    }
    // The control sets as the player sees them: owned, buying, countdown.
    std::tuple<bool, bool, bool> Controls() {
        // Buying needs both price buttons visible, so a pair of which only one shows reads as
        // false.
        return {Active("Garage/Drive"), Active("Garage/BuyCash") && Active("Garage/BuyDp"),
                Active("Garage/Cooldown")};
    }
};

}  // namespace

// Starts with no file on disk, then checks the same starting values in memory, in the file and on
// the labels.
TEST_F(GarageTest, ANewProfileGetsItsStartingValuesAndVehicleAndIsWritten) {
    Start(nullptr);
    const PlayerData& p = Profile();
    EXPECT_TRUE(p.isFirstTime);
    EXPECT_EQ(p.cash, 0);
    EXPECT_EQ(p.dragPoints, 0);
    EXPECT_EQ(p.experience, 0);
    EXPECT_EQ(p.races, 0);
    EXPECT_EQ(p.daysPlayed, 1);
    EXPECT_EQ(p.dayUntilCollected, 0);
    ASSERT_EQ(p.OwnedCars->size(), 1u);
    // The starting vehicle has no list in its second field, unlike a bought one, which gets an
    // empty list.
    EXPECT_EQ((*p.OwnedCars)[0], (OwnedCar{1, std::nullopt, 0, 100}));
    // The list has to exist and be empty; an absent one does not pass.
    EXPECT_TRUE(p.cooldownCars && p.cooldownCars->empty());
    // Equal to the copy in memory before the test has done anything, so the start itself wrote the
    // file.
    EXPECT_EQ(FromFile(), p);

    EXPECT_EQ(Text("Garage/Cash"), "0$");
    EXPECT_EQ(Text("Garage/Cash2"), "0$");
    EXPECT_EQ(Text("Garage/Dp"), "0Dp");
    EXPECT_EQ(Text("Garage/Dp2"), "0Dp");
    EXPECT_EQ(Text("Garage/Xp"), "Xp: 0");
    EXPECT_EQ(Text("Garage/Cars"), "Cars: 1");
    EXPECT_EQ(Text("Garage/Races"), "Missions: 0");

    // The first vehicle stands with its engine off and the owned vehicle's fuel.
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Id, 1);
    EXPECT_TRUE(Active("Car1"));
    EXPECT_FALSE(Active("Car2"));
    EXPECT_FALSE(Active("Taxi1"));
    EXPECT_FALSE(garage->selectedVehicle->engineRunning);
    EXPECT_FLOAT_EQ(garage->selectedVehicle->fuelTank, 50);  // the saved 100 is a full tank
    EXPECT_EQ(Controls(), std::make_tuple(true, false, false));

    // Until the first mission clears the flag, every garage start resets the profile again.
    Profile().cash = 500;
    // A second vehicle and some cash, changed in memory only, give the reset something to undo.
    Profile().OwnedCars->push_back(OwnedCar{2, std::nullopt, 0, 10});
    // Called directly to repeat the garage start without loading the scene again.
    garage->StartGarageData();
    EXPECT_EQ(Profile().cash, 0);
    EXPECT_EQ(Profile().OwnedCars->size(), 1u);
    EXPECT_EQ(FromFile().cash, 0);
}

// The steps share one running garage, so each starts from the vehicle the previous one left on
// display and their order matters. Taxi1 does not turn up: the list browsed here is DsCarPack,
// whose three entries wrap from Car3 back to Car1.
TEST_F(GarageTest, BrowsingWrapsAroundAndShowsTheDetailsOfEachVehicle) {
    PlayerData p = ReturningPlayer(0, 0);
    p.NumarInmatriculare = "B 42 RTT";
    Start(&p);
    struct Step {
        const char* press;
        int id;
        const char* priceCash;
        const char* priceDp;
        const char* engine;
        const char* drive;
        const char* title;
    };
    // Starting on Car1 the presses give 2, 3, 1, 3, 2. Car3 has no engine text in the scene, so
    // its label has to become empty rather than keep Car2's.
    const Step steps[] = {
        {"Garage/Next", 2, "1000$", "50Dp", "2.0 turbo", "AWD", "Sedan"},
        {"Garage/Next", 3, "1001$", "51Dp", "", "7",
         "Rally"},  // a drivetrain outside the list shows its number
        {"Garage/Next", 1, "0$", "0Dp", "1.4 petrol", "FWD",
         "Compact"},                                                // past the last: the first
        {"Garage/Previous", 3, "1001$", "51Dp", "", "7", "Rally"},  // before the first: the last
        {"Garage/Previous", 2, "1000$", "50Dp", "2.0 turbo", "AWD", "Sedan"},
    };
    for (const Step& s : steps) {
        Press(s.press);
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->Id, s.id) << s.press;
        // Each price appears twice, on its own label and on the button that spends that currency.
        EXPECT_EQ(Text("Garage/PriceCash"), s.priceCash);
        EXPECT_EQ(Text("Garage/BuyCash"), s.priceCash);
        EXPECT_EQ(Text("Garage/PriceDp"), s.priceDp);
        EXPECT_EQ(Text("Garage/BuyDp"), s.priceDp);
        EXPECT_EQ(Text("Garage/Engine"), s.engine);
        EXPECT_EQ(Text("Garage/Drivetrain"), s.drive);
        // The detail panel follows the shown vehicle.
        EXPECT_EQ(Text("Garage/Details/Title"), s.title);
        EXPECT_EQ(Text("Garage/Details/Engine"), s.engine);
        int shown = 0;
        // Active gives a bool that adds 0 or 1, so the sum is the number of visible vehicles.
        for (const char* car : {"Car1", "Car2", "Car3", "Taxi1"}) shown += Active(car);
        EXPECT_EQ(shown, 1) << "only the selected vehicle stands in the garage";
        EXPECT_FALSE(garage->selectedVehicle->engineRunning);
        // The profile owns only Car1 and has no cooldowns, so the id alone decides which set
        // shows.
        EXPECT_EQ(Controls(), std::make_tuple(s.id == 1, s.id != 1, false)) << s.id;
    }
    // The plates carry the profile's text in the garage and the fixed text elsewhere.
    EXPECT_EQ(Text("Car2/Plate"), "B 42 RTT");
    // Changing the flag does not touch a plate already written, so the next vehicle is brought up
    // to see its effect: Car2 is on display and Next leads to Car3.
    garage->isGarage = false;
    Press("Garage/Next");
    EXPECT_EQ(Text("Car3/Plate"), "RT4418");
}

// A new race type takes effect when SelectVehicle runs, so each part sets the type and then
// selects.
TEST_F(GarageTest, EachRaceTypeShowsItsOwnListAndDragRacingKeepsTheVehicle) {
    PlayerData p = ReturningPlayer(0, 0);
    Start(&p);
    GameManager& gm = *GameManager::instance;
    gm.raceType = RaceType::Taxi;
    // The index is shared by the lists, and the taxi list has a single entry, so 0 is its only
    // valid position.
    garage->selectedIndex = 0;
    garage->SelectVehicle();
    EXPECT_EQ(Shown()->Id, 10);
    EXPECT_TRUE(Active("Taxi1"));
    // Car1's saved 42 percent would have given 21 litres here, so a full 50 shows that its fuel
    // was not applied to the taxi.
    EXPECT_FLOAT_EQ(garage->selectedVehicle->fuelTank, 50);  // not owned: the tank is untouched

    gm.raceType = RaceType::DragRacing;
    garage->SelectVehicle();
    EXPECT_EQ(Shown()->Id, 10);  // still the one chosen before
    // The choice stays but its model is hidden: selectedVehicle still points at Taxi1 while the
    // object is inactive.
    EXPECT_FALSE(Active("Taxi1"));

    // The scene gives the garage no police vehicles.
    gm.raceType = RaceType::Police;  // an empty list behaves like no list
    garage->SelectVehicle();
    EXPECT_EQ(Shown()->Id, 10);
}

// Both currencies start with exactly the price, so a purchase that leaves zero has to go through,
// and the other balance must not move.
TEST_F(GarageTest, BuyingTakesThePriceAddsTheVehicleAndStartsItsCooldown) {
    struct Case {
        const char* name;
        const char* tag;
        int cash, dragPoints;
        const char* button;
        int wantCash, wantDrag;
        float wantFuel, wantTank;  // saved as the tank's share in percent; litres in the tank
    };
    // Cash buys a full tank and drag points one at 15 percent: 15 percent of 50 litres is the 7.5
    // expected in the tank.
    const Case cases[] = {
        {"cash, exactly enough", "cash", 1000, 7, "Garage/BuyCash", 0, 7, 100, 50},
        {"drag points, exactly enough", "dp", 3, 50, "Garage/BuyDp", 3, 0, 15, 7.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own world and name, so the second purchase does not start from the
        // profile the first one saved.
        GameWorld fresh{std::string("buy_") + c.tag, kMenu, kLevel};
        PlayerData p = ReturningPlayer(c.cash, c.dragPoints);
        ASSERT_TRUE(SaveProfileFile(p, fresh.ProfileFile().string(), fresh.world.GetLog()));
        fresh.world.GetClock().Set({kNoon, engine::DateKind::Local});
        ASSERT_EQ(fresh.Start(), "");
        fresh.Frames(1);
        auto* gc = fresh.At<GarageController>("Garage");
        // Moves from Car1 to Car2 before the counter exists, so that whatever this does to the
        // file is not counted.
        gc->NextVehicle();  // Car2: 1000 cash or 50 drag points
        WriteCounter writes(fresh.profileDir);
        ASSERT_TRUE(writes.Works());
        ASSERT_TRUE(fresh.At<engine::Button>(c.button)->Click());
        EXPECT_EQ(writes.Count(), 1)
            << "the vehicle, the price and the cooldown reach the file in one write";

        auto saved = LoadPlayer(fresh.world.GetPlatform(), fresh.world.GetLog());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->cash, c.wantCash);
        EXPECT_EQ(saved->dragPoints, c.wantDrag);
        ASSERT_EQ(saved->OwnedCars->size(), 2u);
        // The new record goes at the end of the list, behind the vehicle already owned.
        EXPECT_EQ(saved->OwnedCars->back(), (OwnedCar{2, std::vector<int32_t>{}, 0, c.wantFuel}));
        ASSERT_EQ(saved->cooldownCars->size(), 1u);
        EXPECT_EQ(saved->cooldownCars->back().CarId, 2);
        // The stored date is the end of the cooldown, not the moment of purchase: four hours of
        // 3600 seconds after the pinned clock, with the same Local kind.
        EXPECT_EQ(saved->cooldownCars->back().date,
                  (engine::DateTime{kNoon + 4 * 3600 * engine::DateTime::kTicksPerSecond,
                                    engine::DateKind::Local}));
        // File and memory agree in full, so nothing was changed after the one write.
        EXPECT_EQ(*saved, *GameManager::instance->playerData);
        // No frame has run since the click, so the purchase itself has to refresh the labels.
        EXPECT_EQ(fresh.At<engine::TextLabel>("Garage/Cars")->text, "Cars: 2");
        EXPECT_EQ(fresh.At<engine::TextLabel>("Garage/Cash")->text,
                  std::to_string(c.wantCash) + "$");
        EXPECT_EQ(fresh.At<engine::TextLabel>("Garage/Dp")->text,
                  std::to_string(c.wantDrag) + "Dp");
        // Ownership and fuel also reach the vehicle on display at once, without browsing away and
        // back.
        EXPECT_TRUE(gc->currentCarAtIndexIsOwned);
        EXPECT_FLOAT_EQ(gc->selectedVehicle->fuelTank, c.wantTank);
    }
}

// The saved number is a percentage of the tank: 42 gives 50 * 42 / 100 = 21 litres. Anything above
// 100 ends as a full tank and anything below 0 as an empty one.
TEST_F(GarageTest, SavedFuelIsTheTanksShareAndNeverOverfillsIt) {
    struct Case {
        float saved, wantTank;  // the fixture's tanks hold 50
    };
    // NaN compares false with every number, so its result hangs on how the limits are applied. It
    // has to end as a full tank, and rearranging those comparisons can change that.
    const Case cases[] = {
        {100, 50}, {42, 21}, {0, 0}, {250, 50}, {-3, 0}, {std::nanf(""), 50},
    };
    PlayerData p = ReturningPlayer(0, 0);
    Start(&p);
    for (const Case& c : cases) {
        (*Profile().OwnedCars)[0].FuelAmount = c.saved;
        // Selecting the same vehicle again applies the saved share anew, so one running garage
        // serves all the cases.
        garage->SelectVehicle();
        ASSERT_EQ(Shown()->Id, 1);
        EXPECT_FLOAT_EQ(garage->selectedVehicle->fuelTank, c.wantTank) << c.saved;
    }
}

// The profile has 1000 cash and 50 drag points against prices of 1001 and 51, so each currency
// falls short by one.
TEST_F(GarageTest, TooLittleMoneyRaisesTheNoticeAndChangesNothing) {
    PlayerData p = ReturningPlayer(1000, 50);
    Start(&p);
    Press("Garage/Next");
    Press("Garage/Next");  // Car3: 1001 cash, 51 drag points
    // A copy, not a reference: Profile returns the live object, and comparing that with itself
    // would prove nothing.
    const PlayerData before = Profile();
    WriteCounter writes(g.profileDir);
    struct Case {
        int currencyIndex;
        int wantNotices;
    };
    // Raised notices stay up, so the expected count runs on: index 0 brings it to 1, index 1 to 2,
    // and the invalid 2 and -1 leave it there.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 2}, {-1, 2}};  // other indices do nothing at all
    for (const Case& c : cases) {
        // Called directly because the scene's buttons can pass only 0 and 1.
        garage->BuyVehicle(c.currencyIndex);
        EXPECT_EQ(Notices(), c.wantNotices) << c.currencyIndex;
    }
    EXPECT_EQ(Profile(), before);
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(Controls(), std::make_tuple(false, true, false));
    // The notice is a copy of the template, which itself stays put for the next time.
    ASSERT_TRUE(garage->NotEnoughMoneyModal);
    EXPECT_FALSE(garage->NotEnoughMoneyModal->ActiveInHierarchy());
    g.Frames(1);
    // A frame later both copies are still up, so they do not close by themselves.
    EXPECT_EQ(Notices(), 2);
}

// Follows a single purchase through its whole cooldown, so each step depends on the clock position
// the earlier ones left behind.
TEST_F(GarageTest, TheCountdownRunsAndItsEndShowsTheOwnedControls) {
    PlayerData p = ReturningPlayer(5000, 0);
    Start(&p);
    Press("Garage/Next");
    Press("Garage/BuyCash");
    // The cooldown is known right after the click, before any frame. Only its panel waits for the
    // next one.
    EXPECT_TRUE(garage->ShowCooldown());
    EXPECT_EQ(Controls(), std::make_tuple(false, false, false));  // the panel follows next frame
    g.Frames(1);
    EXPECT_EQ(Controls(), std::make_tuple(false, false, true));
    EXPECT_EQ(Text("Garage/Cooldown/Timer"), "4h:0m:0s");
    struct Tick {
        double advance;
        const char* text;
    };
    // The advances add up: 1, 59, 3601 and 10738 seconds make 14399, one short of the 14400 in
    // four hours. The parts are printed without leading zeros, so a full minute reads 0s.
    const Tick ticks[] = {{1, "3h:59m:59s"},
                          {59, "3h:59m:0s"},
                          {3600 + 1, "2h:58m:59s"},
                          {2 * 3600 + 58 * 60 + 58, "0h:0m:1s"}};
    for (const Tick& t : ticks) {
        g.world.GetClock().Advance(t.advance);
        g.Frames(1);
        EXPECT_EQ(Text("Garage/Cooldown/Timer"), t.text);
        EXPECT_EQ(Controls(), std::make_tuple(false, false, true));
    }
    // Browsing away and back keeps the countdown: the cooldown is in the profile.
    Press("Garage/Next");
    // Car3 is neither owned nor cooling down, so Car2's countdown panel has to go away while Car3
    // is on display.
    g.Frames(1);
    EXPECT_EQ(Controls(), std::make_tuple(false, true, false));
    Press("Garage/Previous");
    g.Frames(1);
    EXPECT_EQ(Controls(), std::make_tuple(false, false, true));

    // The end passes while the vehicle stays on display: it is ready at once.
    g.world.GetClock().Advance(1);
    // The clock now stands exactly on the stored date, so the end itself already counts as ready
    // and not just the time after it.
    g.Frames(1);
    EXPECT_FALSE(garage->ShowCooldown());
    EXPECT_EQ(Controls(), std::make_tuple(true, false, false));
    g.world.GetClock().Advance(3600);
    g.Frames(1);
    // Ready is a lasting state: an hour after the end the owned controls are still there.
    EXPECT_EQ(Controls(), std::make_tuple(true, false, false));
}

// Covers combinations that buying alone cannot reach, by writing the lists straight into the live
// profile.
TEST_F(GarageTest, ControlSetsFollowOwnershipAndCooldownOfTheProfile) {
    // One hour in ticks, the unit of the case's offsets; a negative offset is a cooldown that
    // ended before now.
    const int64_t hour = 3600 * engine::DateTime::kTicksPerSecond;
    struct Case {
        const char* name;
        bool owned;
        std::vector<int64_t> cooldownEnds;  // relative to now, in order
        std::tuple<bool, bool, bool> want;  // owned controls, buying controls, countdown
    };
    // With several records for one vehicle, position in the list decides and not the later date:
    // an end two hours ahead followed by one an hour ago means ready.
    const Case cases[] = {
        {"not owned", false, {}, {false, true, false}},
        {"owned, ready", true, {}, {true, false, false}},
        {"owned, cooling down", true, {2 * hour}, {false, false, true}},
        {"owned, cooled down", true, {-hour}, {true, false, false}},
        {"the last record wins", true, {2 * hour, -hour}, {true, false, false}},
        {"the last record wins, still cooling", true, {-hour, 2 * hour}, {false, false, true}},
        // A cooldown without ownership offers no way to drive the vehicle.
        {"cooling down, not owned", false, {2 * hour}, {false, true, true}},
    };
    // Each case on the running garage: change the profile in memory, then show Car2 again.
    PlayerData p = ReturningPlayer(0, 0);
    Start(&p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData& prof = Profile();
        // Both lists are rebuilt for each case, so nothing is left over from the one before.
        prof.OwnedCars = std::vector<OwnedCar>{OwnedCar{1, std::nullopt, 0, 42}};
        if (c.owned) prof.OwnedCars->push_back(OwnedCar{2, std::nullopt, 0, 30});
        prof.cooldownCars = std::vector<CooldownCar>{};
        for (int64_t end : c.cooldownEnds)
            prof.cooldownCars->push_back(CooldownCar{2, {kNoon + end, engine::DateKind::Local}});
        // Placed last on purpose: the record that counts is the last one with the shown vehicle's
        // id, not the last in the list. Without the id check, "owned, ready" would show a
        // countdown.
        prof.cooldownCars->push_back(
            CooldownCar{3, {kNoon + 5 * hour, engine::DateKind::Local}});  // another car's
        // Position 1 in the browsed list is Car2.
        garage->selectedIndex = 1;
        garage->SelectVehicle();
        // The countdown panel is updated by the frame, not by the selection.
        g.Frames(1);
        EXPECT_EQ(Controls(), c.want);
    }
}

// The limit is inclusive: 4499 stays locked and 4500 opens.
TEST_F(GarageTest, TheFreeCityButtonUnlocksAtEnoughExperience) {
    struct Case {
        int experience;
        bool unlocked;
    };
    const Case cases[] = {{0, false}, {4499, false}, {4500, true}, {9000, true}};
    for (const Case& c : cases) {
        GameWorld w{"freecity_" + std::to_string(c.experience), kMenu, kLevel};
        PlayerData p = ReturningPlayer(0, 0);
        p.experience = c.experience;
        ASSERT_TRUE(SaveProfileFile(p, w.ProfileFile().string(), w.world.GetLog()));
        // No frame runs yet, so the checks below see the state the garage sets while it is
        // created, before the experience has been applied.
        ASSERT_EQ(w.Start(), "");
        auto* button = w.At<engine::Button>("Garage/FreeCity");
        auto* image = w.At<engine::Image>("Garage/FreeCity");
        EXPECT_FALSE(button->interactable);  // locked from the garage's creation
        EXPECT_EQ(image->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_TRUE(w.world.Find("Garage/FreeCityNote")->ActiveSelf());  // says what opens it
        // The first frame applies the experience: the button becomes usable, its image turns green
        // and the note disappears.
        w.Frames(1);
        EXPECT_EQ(button->interactable, c.unlocked) << c.experience;
        EXPECT_EQ(w.world.Find("Garage/FreeCityNote")->ActiveSelf(), !c.unlocked);
        const engine::Color want =
            c.unlocked ? engine::Color(0, 1, 0, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1);
        EXPECT_EQ(image->color, want);
        // Never locked again within the scene.
        GameManager::instance->playerData->experience = 0;
        // With the experience back at 0 the method could lock the button, but it only unlocks, so
        // an open button has to stay open.
        w.At<GarageController>("Garage")->SetFreeCityBtn();
        EXPECT_EQ(button->interactable, c.unlocked);
    }
}

// The panel depends on exactly one finished race: 0 and 2 keep it closed on either side.
TEST_F(GarageTest, TheRewardPanelOpensBetweenTheFirstAndSecondMission) {
    for (int races : {0, 1, 2}) {
        GameWorld w{"reward_" + std::to_string(races), kMenu, kLevel};
        PlayerData p = ReturningPlayer(0, 0);
        p.races = races;
        ASSERT_TRUE(SaveProfileFile(p, w.ProfileFile().string(), w.world.GetLog()));
        ASSERT_EQ(w.Start(), "");
        // Frames last a sixtieth of a second. After 60 of them the panel is still closed and the
        // 61st opens it, so a change to the delay or to the order of updates shows up here.
        w.Frames(60);
        EXPECT_FALSE(w.world.Find("Garage/Reward")->ActiveSelf()) << races;
        w.Frames(1);  // one second after the garage start
        EXPECT_EQ(w.world.Find("Garage/Reward")->ActiveSelf(), races == 1) << races;
        if (races != 1) continue;
        // Its close control hides it, and the next garage start opens the same panel again.
        ASSERT_TRUE(w.At<engine::Button>("Garage/Reward/Close")->Click());
        EXPECT_FALSE(w.world.Find("Garage/Reward")->ActiveSelf());
        // The delay begins again with this call, so another 61 frames are needed. The race count
        // is still 1.
        w.At<GarageController>("Garage")->StartGarageData();
        w.Frames(61);
        EXPECT_TRUE(w.world.Find("Garage/Reward")->ActiveSelf());
    }
}

// Follows a drive from the button to the loaded level: the vehicle is recorded in the game
// manager, the profile is written once, and then the scenes change.
TEST_F(GarageTest, StartingADriveHandsTheVehicleToTheLevel) {
    PlayerData p = ReturningPlayer(0, 0);
    Start(&p);
    GameManager& gm = *GameManager::instance;
    WriteCounter writes(g.profileDir);
    Press("Garage/Drive");
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(gm.SelectedCar.Get(), garage->selectedVehicle.Get());
    // Kept separately because the garage goes away with its scene: after the load, garage and its
    // selectedVehicle must not be used any more.
    engine::Ref<vehiclekit::VehicleController> car = gm.SelectedCar;
    // Loading is spread over frames, so the level is not there right after the click.
    g.Frames(62);
    EXPECT_EQ(g.world.Find("Garage"), nullptr);
    ASSERT_NE(g.world.Find("Level"), nullptr);
    ASSERT_TRUE(car);  // the vehicle survived the load
    EXPECT_EQ(car->Object().GetComponent<CarDetailController>()->Id, 1);
    // It stands at the root of the new scene, not below an object from the garage.
    EXPECT_EQ(car->Object().Parent(), nullptr);
}

// These methods are called directly because no button in the test scene is wired to them. Each one
// sets state that other code reads later.
TEST_F(GarageTest, TheButtonsThatOnlyHandOverChoices) {
    Start(nullptr);
    GarageController* gc = garage;
    gc->SetCarOnStartForGameManager();
    EXPECT_EQ(GameManager::instance->SelectedCar.Get(), gc->selectedVehicle.Get());
    // Recording the choice also marks the vehicle to survive a scene load. Otherwise the game
    // manager would hold a vehicle that goes away with the garage.
    EXPECT_TRUE(gc->selectedVehicle->Object().KeptAcrossLoads());
    gc->SetFreeCityType();
    EXPECT_EQ(GameManager::instance->raceType, RaceType::FreeRide);
    // Starts from another state, so that reaching Intro is a visible change.
    GameManager::instance->gameState = IntroState::SelectCar;
    gc->SetCanvasState();
    EXPECT_EQ(GameManager::instance->gameState, IntroState::Intro);
}

// Two things are tested: the texts and sliders copied from a record, and the locked and unlocked
// marks, which depend on isGarage as well as on the record.
TEST_F(GarageTest, TheDetailPanelShowsTheRecordAndLocksOnlyOutsideTheGarage) {
    Start(nullptr);
    // Car2 is the record linked to the panel in the scene, while Car1 is the vehicle on display.
    auto* car2 = g.At<CarDetailController>("Car2");
    car2->Marca = "Vela GT";
    car2->rank = 2.5f;
    car2->gearbox = "6-speed manual";
    car2->Acceleration = 7;
    car2->Handling = 5.5f;
    car2->Braking = 3;
    auto* panel = g.At<GarageCarDetailController>("Garage/Details");
    struct Case {
        bool isGarage, isLocked;
        bool wantLocked, wantUnlocked;  // the marks start active and only change outside the garage
    };
    // Inside the garage both marks keep their state, whatever isLocked says. Outside, isLocked
    // leaves exactly one of them active.
    const Case cases[] = {
        {true, true, true, true}, {false, true, true, false}, {false, false, false, true}};
    for (const Case& c : cases) {
        // Both marks are switched on again for each case, so a mark hidden by the previous one
        // cannot pass for a result of this one.
        g.world.Find("Garage/Details/Locked")->SetActive(true);
        g.world.Find("Garage/Details/Unlocked")->SetActive(true);
        garage->isGarage = c.isGarage;
        car2->isLocked = c.isLocked;
        // Invoked by name and without an argument, as a scene event would do it. The panel then
        // uses its own linked record, which is why Car2's values appear.
        engine::Binding{
            g.world.Find("Garage/Details"), "GarageCarDetailController", "SetDetails", {}, false}
            .Invoke(g.world.GetLog());
        EXPECT_EQ(Text("Garage/Details/Title"), "Vela GT");
        EXPECT_EQ(Text("Garage/Details/Rank"), "2.5");
        EXPECT_EQ(Text("Garage/Details/Gearbox"), "6-speed manual");
        // The test did not set this one; it comes from Car2's entry in the scene.
        EXPECT_EQ(Text("Garage/Details/Engine"), "2.0 turbo");
        EXPECT_FLOAT_EQ(g.At<engine::Slider>("Garage/Details/Acc")->value, 7);
        EXPECT_FLOAT_EQ(g.At<engine::Slider>("Garage/Details/Hand")->value, 5.5f);
        EXPECT_FLOAT_EQ(g.At<engine::Slider>("Garage/Details/Brake")->value, 3);
        EXPECT_EQ(Active("Garage/Details/Locked"), c.wantLocked);
        EXPECT_EQ(Active("Garage/Details/Unlocked"), c.wantUnlocked);
    }
    // A null argument makes the panel turn to its linked record, so the link has to be cleared
    // first to leave it with nothing.
    panel->carDetails.Reset();
    panel->SetDetails(nullptr);  // nothing linked: nothing to show
    // The old title is still there: without a record the call leaves the panel as it was instead
    // of emptying it.
    EXPECT_EQ(Text("Garage/Details/Title"), "Vela GT");
}

// The moves form a chain, each starting where the last one ended, so the order of the cases sets
// the distances.
TEST_F(GarageTest, TheCameraGlidesToEachViewpointAndChipTuningKeepsIt) {
    Start(nullptr);
    // A reference to the live transform, so each later Position call gives the camera's current
    // place.
    engine::Transform& pivot = g.world.Find("Rig/Pivot")->transform;
    struct Case {
        int option;
        const char* viewpoint;  // nullptr: the camera stays
    };
    // The option is not the viewpoint's index: 0 leads to View1, 1 to View2 and 3 to View0. Option
    // 2 keeps the camera where it is, as do 7 and -1, which lie outside the options.
    const Case cases[] = {
        {0, "Rig/View1"}, {1, "Rig/View2"}, {3, "Rig/View0"},
        {2, nullptr},     {7, nullptr},     {-1, nullptr},
    };
    for (const Case& c : cases) {
        const engine::Vec3 start = pivot.Position();
        garage->SetTuningOption(c.option);
        if (!c.viewpoint) {
            EXPECT_FALSE(garage->cameraMoveToward) << c.option;
            // Half a second would carry a moving camera one unit, far more than the tolerance.
            g.Frames(30);
            EXPECT_LT(glm::length(pivot.Position() - start), 1e-5f) << c.option;
            continue;
        }
        const engine::Vec3 target = g.world.Find(c.viewpoint)->transform.Position();
        EXPECT_TRUE(garage->cameraMoveToward);
        EXPECT_EQ(garage->positionToMoveAt.Get(), g.world.Find(c.viewpoint));
        // A straight line at two units per second, never past the viewpoint.
        const float distance = glm::length(target - start);
        g.Frames(1);
        // One frame covers 2/60 of a unit, or the whole way if less than that is left.
        EXPECT_NEAR(glm::length(pivot.Position() - start), std::min(distance, 2.0f / 60), 1e-4f);
        // The distance covered and the distance left add up to the full distance only when the
        // camera is on the straight line between both points; any detour makes the sum larger.
        EXPECT_NEAR(glm::length(target - pivot.Position()) + glm::length(pivot.Position() - start),
                    distance, 1e-4f);
        // Enough frames to arrive, with one to spare. From View1 to View2 is about 3.035 units,
        // which is 91.04 steps; the cast gives 91 and the sum 93, on top of the frame already run.
        const int frames = static_cast<int>(distance / (2.0f / 60)) + 2;
        g.Frames(frames);
        EXPECT_LT(glm::length(pivot.Position() - target), 1e-5f) << c.option;
        // The flag clears on arrival, which leaves the camera at rest for the next case.
        EXPECT_FALSE(garage->cameraMoveToward);
    }
}
