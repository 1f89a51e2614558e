// The garage part of the menu scene as shipped: it loads inside a menu, its catalogue is sound
// and a first start shows the starting vehicle with the owned controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "game/GameFixture.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageController.h"
#include "game/vehicle/CarDetailController.h"

using namespace game;
using gametest::GameWorld;

namespace {

// A menu with just the game core and the garage part.
const char* kMenu = R"({
  "templates": [ { "name": "LoadingBar", "components": [ { "type": "LoadMenuController" } ] } ],
  "include": ["scenes/menu_garage.json"],
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager", "gc": "Garage", "systemPrefabs": ["@LoadingBar"] } ] },
    { "name": "Points", "components": [ { "type": "PointsManager" } ] },
    { "name": "Music", "components": [ { "type": "AudioSource" }, { "type": "MusicManagerController", "tracks": ["music/menu1", "music/menu2", "music/menu3", "music/menu4"] } ] } ] })";

// Loads the garage scene files from the source tree inside a small menu and inspects the result
// through the GarageController, found by its tag. The fixture copies the files into the test's own
// scene folder, starts the game and runs one frame, so each test begins with a garage the game
// manager has started. The tests then check the catalogue data, the first screen a new player
// sees, and stepping through the vehicles in free ride. A failed ASSERT in SetUp keeps the test
// body from running on a null garage.
struct GarageSceneTest : ::testing::Test {
    GameWorld g{"garage_scene", kMenu, R"({"objects": [ {"name": "Level"} ]})"};
    GarageController* garage = nullptr;
    void SetUp() override {
        for (const char* part : {"menu_garage.json", "vehicles.json"})
            std::filesystem::copy_file(std::filesystem::path(DS_SOURCE_DIR) / "data/scenes" / part,
                                       g.sceneDir / "scenes" / part);
        ASSERT_EQ(g.Start(), "");
        g.Frames(1);
        engine::SceneObject* holder = g.world.FindWithTag("GarageController");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->Name(), "Garage");
        garage = holder->GetComponent<GarageController>();
        ASSERT_NE(garage, nullptr);
        ASSERT_EQ(GameManager::instance->gc.Get(), garage);
    }
    // The path must exist and carry a TextLabel, as the result is used without a null check.
    std::string Text(const char* path) { return g.At<engine::TextLabel>(path)->text; }
};

}  // namespace

TEST_F(GarageSceneTest, TheCatalogueIsCompleteAndEveryVehicleCanShowItsLights) {
    const GarageController::VehicleList* lists[] = {&garage->DsCarPack, &garage->TaxiCarPack,
                                                    &garage->PoliceCarPack};
    // Ids of the distinct vehicles met so far; an insert that fails means two different vehicles
    // share one.
    std::set<int> ids;
    std::set<const engine::SceneObject*> seen;  // a vehicle may stand in more than one list
    size_t total = 0;
    for (const auto* list : lists) {
        EXPECT_FALSE(list->empty());
        for (const auto& v : *list) {
            ASSERT_TRUE(v);
            // A vehicle listed in two packs is checked and counted once. Without this its second
            // appearance would be reported as a duplicate id.
            if (!seen.insert(&v->Object()).second) continue;
            ++total;
            auto* d = v->Object().GetComponent<CarDetailController>();
            ASSERT_NE(d, nullptr) << v->Object().Path();
            // EXPECT rather than ASSERT, so one bad entry does not hide the faults of the vehicles
            // after it.
            EXPECT_TRUE(ids.insert(d->Id).second) << "duplicate id " << d->Id;
            EXPECT_FALSE(d->Marca.empty());
            EXPECT_FALSE(d->engine.empty());
            EXPECT_FALSE(d->gearbox.empty());
            EXPECT_FALSE(engine::EnumToName(d->TipTractiune).empty());
            EXPECT_FALSE(d->luminiAnexeFazaScurta.empty());
            EXPECT_FALSE(d->luminiAnexeFazaLunga.empty());
            EXPECT_FALSE(d->breakingElements.empty());
            EXPECT_FALSE(d->semnalizareStanga.empty());
            EXPECT_FALSE(d->semnalizareDreapta.empty());
            // Has to stop the test when unset, as the next check goes through it.
            ASSERT_TRUE(d->carGo);
            EXPECT_NE(d->carGo->GetComponent<engine::MeshRenderer>(), nullptr);
            bool inGeneralPack = false;
            // The packs hold components while the general pack holds objects, so the comparison is
            // made on the object each component sits on.
            for (const auto& o : garage->GeneralCarPack) inGeneralPack |= o.Get() == &v->Object();
            EXPECT_TRUE(inGeneralPack) << v->Object().Path();
            // Car 1 is the starting vehicle, first in DsCarPack, so it needs no price. Every other
            // vehicle needs one in both currencies.
            if (d->Id != 1) {
                EXPECT_GT(d->Price, 0);
                EXPECT_GT(d->PriceDp, 0);
            }
        }
    }
    // Counts distinct vehicles, not list entries.
    EXPECT_GE(total, 6u);
    EXPECT_EQ(garage->DsCarPack[0]->Object().GetComponent<CarDetailController>()->Id, 1);
    EXPECT_EQ(garage->cameraPositionsInGarage.size(), 3u);
    ASSERT_TRUE(garage->cameraPivotPosition);
    // The camera is looked for below the pivot as well, so it may sit on a child of it.
    EXPECT_NE(garage->cameraPivotPosition->GetComponentInChildren<engine::Camera>(), nullptr);
    ASSERT_TRUE(garage->NotEnoughMoneyModal);
    auto* canvas = g.world.Find("GarageCanvas")->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->referenceResolution, (engine::Vec2{1920, 1080}));
}

TEST_F(GarageSceneTest, AFirstStartShowsTheStartingVehicleReadyToDrive) {
    // ActiveInHierarchy also takes the parents into account, so this says the car is really on
    // show and not merely switched on under a hidden object.
    EXPECT_TRUE(g.world.Find("Garage/Vehicles/VelaCompact")->ActiveInHierarchy());
    EXPECT_FALSE(g.world.Find("Garage/Vehicles/VelaSedan")->ActiveInHierarchy());
    EXPECT_TRUE(g.world.Find("GarageCanvas/Owned")->ActiveInHierarchy());
    // Owned, Buy and Cooldown are alternatives: the starting car is owned and free to drive, so
    // just the first of the three is up.
    EXPECT_FALSE(g.world.Find("GarageCanvas/Buy")->ActiveInHierarchy());
    EXPECT_FALSE(g.world.Find("GarageCanvas/Cooldown")->ActiveInHierarchy());
    EXPECT_EQ(Text("GarageCanvas/TopBar/Cash"), "0$");
    EXPECT_EQ(Text("GarageCanvas/TopBar/Cars"), "Cars: 1");
    EXPECT_FALSE(g.At<engine::Button>("GarageCanvas/FreeCity")->interactable);
    // The wallet text is read one frame later than the top bar. The two labels also format the
    // same balance differently, \"0 $\" here and \"0$\" there.
    g.Frames(1);
    EXPECT_EQ(Text("GarageCanvas/Owned/Wallet/Cash"), "0 $");

    // Every vehicle's own lights switch in the garage too.
    auto* car = g.At<vehiclekit::VehicleController>("Garage/Vehicles/VelaCompact");
    // Setting the flag alone is not what is tested: the frame after it has to carry the flag over
    // to the light's object.
    car->lowBeamHeadLightsOn = true;
    g.Frames(1);
    // ActiveSelf reads the light's own switch, whatever its parents are set to.
    EXPECT_TRUE(g.world.Find("Garage/Vehicles/VelaCompact/LowBeamL")->ActiveSelf());
}

TEST_F(GarageSceneTest, TheFreeCityOffersTheTaxiAndBuyingSaysWhenACarDrives) {
    // Set before the first step, so every vehicle picked below is picked under the free ride
    // rules.
    GameManager::instance->raceType = RaceType::FreeRide;
    bool taxiOffered = false;
    bool buyShown = false;
    // As many steps as DsCarPack has entries; both flags gather over the whole walk, since neither
    // the taxi nor a car for sale is expected at a certain step.
    for (size_t i = 0; i < garage->DsCarPack.size(); ++i) {
        garage->NextVehicle();
        auto* d = garage->selectedVehicle->GetComponent<CarDetailController>();
        // Noted before the skip below, so a taxi counts whether or not its Buy panel is showing.
        taxiOffered |= d->isTaxiCar;
        // Vehicles whose Buy panel is hidden have no notice to check.
        if (!g.world.Find("GarageCanvas/Buy")->ActiveInHierarchy()) continue;
        buyShown = true;
        // Told before the purchase, not only by the countdown after it.
        engine::SceneObject* notice = g.world.Find("GarageCanvas/Buy/ReadyNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->ActiveInHierarchy());
        EXPECT_EQ(notice->GetComponent<engine::TextLabel>()->text,
                  "Ready to drive 4 hours after you buy it");
    }
    EXPECT_TRUE(taxiOffered);  // else the free city's taxi stands could never be used
    // Guards the loop itself: if no vehicle ever showed the Buy panel, the notice checks would all
    // have been skipped and the test would pass without testing them.
    EXPECT_TRUE(buyShown);
}
