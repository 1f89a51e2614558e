/*
 * Takes a replay from the menu into its level and judges how it ended. StartReplay puts the
 * component on an object kept across scene loads and refuses unusable replays at once. PerFrame
 * then retries SetUp until the menu is there, and SetUp chooses track, vehicle, parts and fuel
 * before it loads the level. From there the level's recorder drives the stages: it calls
 * LevelStarted, then StepPlayed after each recorded step, and the last of these moves the stage to
 * Done.
 */
#include "game/missions/ReplayPlayer.h"

#include <bit>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/ReplayRecorder.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/TuningOptionCarManagerController.h"
#include "game/vehicle/TuningOptionController.h"
#include "vehiclekit/control/VehicleInput.h"

namespace game {

namespace {

// The menu has had this many frames to bring up its game manager and garage.
constexpr int kMenuFrames = 600;

// The recorder writes no "id" entry for a car without a CarDetailController; the result is then
// -1.
int CarId(const Replay& r) {
    for (const auto& [name, value] : r.vehicleSettings)
        if (name == "id") return value;
    return -1;
}

// Returns the position in `list`, not the id. Empty slots and cars without details are passed
// over, and -1 means no match.
int Index(const GarageController::VehicleList& list, int id) {
    for (size_t i = 0; i < list.size(); ++i) {
        const CarDetailController* d =
            list[i] ? list[i]->GetComponent<CarDetailController>() : nullptr;
        if (d && d->Id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

ReplayPlayer* ReplayPlayer::Active(engine::World& world) {
    return world.FindComponent<ReplayPlayer>();
}

// An empty replay is answered apart to avoid dividing by zero. With 900 of 3600 steps played the
// result is 0.25.
float ReplayPlayer::Progress() const {
    if (replay_.steps.empty()) return stage_ == Stage::Done ? 1.0f : 0.0f;
    return static_cast<float>(played_) / static_cast<float>(replay_.steps.size());
}

// `steps` is the number of steps played so far, not an index. Hash and position are overwritten on
// each call, so the last call leaves the final state: with three recorded steps, calls 1 and 2
// return early and call 3 finishes.
void ReplayPlayer::StepPlayed(size_t steps, uint64_t hash, engine::Vec3 position) {
    played_ = steps;
    finalHash_ = hash;
    finalPosition_ = position;
    if (steps < replay_.steps.size() || stage_ == Stage::Done) return;
    // Set before the log line, since Matches is false at any stage but Done.
    stage_ = Stage::Done;
    GetWorld().GetLog().Write(Matches() ? "The replay ended in the state it was recorded in"
                                        : "The replay ended in another state than recorded");
}

void ReplayPlayer::Fail(std::string why) {
    stage_ = Stage::Failed;
    error_ = std::move(why);
}

void ReplayPlayer::PerFrame() {
    // The panel may not exist yet when play starts, so the search repeats each frame until one is
    // found and closed.
    if (stage_ == Stage::Playing && !lessonClosed_) {
        // The panel's button was pressed in the drive, but presses on the panels are not part
        // of a replay: a replay is no lesson, so its first-time panel does not stand over it.
        if (auto* panel = GetWorld().FindComponent<CasyCanvasController>()) {
            panel->CloseFirstTimeModal();
            lessonClosed_ = true;
        }
    }
    if (stage_ != Stage::Waiting) return;
    if (SetUp()) return;
    // SetUp also returns false after it has called Fail, so the stage is read again and the first
    // reason is not overwritten. The 601st frame without a menu gives up.
    if (stage_ == Stage::Waiting && ++waited_ > kMenuFrames)
        Fail("the menu did not come up, so the drive could not be set up");
}

// What the garage's drive button does, with the replay's vehicle, parts and fuel, and no save.
bool ReplayPlayer::SetUp() {
    GameManager* gm = GameManager::instance.Get();
    // Nothing has been changed up to here, so a false return can simply be tried again next frame.
    if (!gm || !gm->playerData || !gm->gc) return false;
    GarageController& garage = *gm->gc;
    engine::World& world = GetWorld();

    gm->raceType = static_cast<RaceType>(replay_.raceType);
    gm->skyMaterialSelected = static_cast<SkyMaterialSelected>(replay_.weather);
    if (gm->raceType != RaceType::FreeRide) {
        TrakKontroller* card = nullptr;
        for (TrakKontroller* t : world.FindComponents<TrakKontroller>(true))
            if (t->racetype == gm->raceType && t->rakeTrakId == replay_.track) {
                card = t;
                break;
            }
        if (!card) {
            Fail("this game has no track " + std::to_string(replay_.track) + " of race type " +
                 std::to_string(replay_.raceType));
            return false;
        }
        gm->SetSelektedTrak(card);
    }

    const int id = CarId(replay_);
    // Stays null for drag racing, and that null is what lets the search below look through all
    // three packs.
    GarageController::VehicleList* list = nullptr;
    switch (gm->raceType) {
        case RaceType::Taxi:
            list = &garage.TaxiCarPack;
            break;
        case RaceType::Police:
            list = &garage.PoliceCarPack;
            break;
        case RaceType::DragRacing:
            break;
        default:
            list = &garage.DsCarPack;
    }
    if (int at = list ? Index(*list, id) : -1; at >= 0) {
        garage.selectedIndex = at;
        garage.SelectVehicle();
    } else {
        // Drag racing drives whichever car is shown: any of the catalogue's.
        vehiclekit::VehicleController* found = nullptr;
        for (auto* pack : {&garage.DsCarPack, &garage.TaxiCarPack, &garage.PoliceCarPack})
            if (int i = Index(*pack, id); i >= 0 && !found) found = (*pack)[size_t(i)].Get();
        // A race type with its own pack accepts no car from another: a taxi replay whose id is
        // found only in the police pack fails here.
        if (!found || list) {
            Fail("this game has no vehicle " + std::to_string(id) + " (" + replay_.vehicle +
                 ") for the replay's race type");
            return false;
        }
        garage.selectedVehicle = found;
        found->Object().SetActive(true);
    }
    vehiclekit::VehicleController* car = garage.selectedVehicle.Get();
    if (!car) {
        Fail("the garage shows no vehicle to drive");
        return false;
    }
    if (auto* parts = car->GetComponent<TuningOptionCarManagerController>()) {
        // Whatever was fitted in the garage goes first, so the car carries only parts named by the
        // replay. An id that matches no option is passed over.
        parts->optiuniDeTuning.clear();
        for (const auto& [name, value] : replay_.vehicleSettings) {
            if (name != "part") continue;
            for (const auto& o : garage.TuningOptions) {
                auto* t = o ? o->GetComponent<TuningOptionController>() : nullptr;
                if (t && t->id == value) {
                    parts->optiuniDeTuning.push_back(o);
                    break;
                }
            }
        }
        parts->SetOptionsOnCar();
    }
    // Settings hold integers, so the recorder stored the float's bits: 50.0 is kept as 1112014848
    // and comes back exactly. A numeric cast here would give a wildly different amount of fuel.
    for (const auto& [name, value] : replay_.vehicleSettings)
        if (name == "fuel") car->fuelTank = std::bit_cast<float>(value);
    gm->KeepHandedVehicle(car);
    gm->SelectedCar = car;
    gm->LoadScene(1);
    // ReplayRecorder::Begin plays the replay only if it finds this stage; at any other it records
    // a new drive instead. It also stops PerFrame from calling SetUp again.
    stage_ = Stage::Loading;
    return true;
}

// The recorder switches playback on when the level begins. Switching it off here returns the
// controls even when the replay is dropped halfway.
void ReplayPlayer::Destroyed() {
    vehiclekit::VehicleInput::Of(GetWorld()).SetPlayback(false);
}

// Returns a player even when the replay is refused, so callers must look at the stage. A refused
// one is already Failed, and PerFrame then never reaches SetUp.
ReplayPlayer& StartReplay(engine::World& world, Replay replay) {
    engine::SceneObject& o = world.CreateObject("ReplayPlayer");
    world.KeepAcrossLoads(o);
    ReplayPlayer& p = o.AddComponent<ReplayPlayer>();
    p.replay_ = std::move(replay);
    const std::string here = GameDataIdentity(world);
    // Read from `p.replay_`, because `replay` has been moved from. This check comes first, so a
    // replay with several problems is reported as driven on other data.
    if (p.replay_.dataBuild != here) {
        p.otherData_ = true;
        p.Fail("the replay was driven on other game data (" + p.replay_.dataBuild +
               "), this game plays " + here);
    } else if (p.replay_.steps.empty()) {
        p.Fail("the replay holds no steps");
    } else if (p.replay_.raceType == static_cast<uint8_t>(RaceType::FreeRide)) {
        p.Fail("the replay is of a free-city drive, and only mission tracks are recorded");
    }
    return p;
}

void ReplayPlayer::Describe(engine::Description<ReplayPlayer>& d) {
    // Sets the drive up before the menu's own components act on the frame.
    d.Order(-950);
}

DS_REGISTER_COMPONENT(ReplayPlayer);

}  // namespace game
