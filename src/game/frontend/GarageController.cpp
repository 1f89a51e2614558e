/*
 * Runs the garage: loads the profile, steps through the vehicles of the current race type, sells
 * them, fits parts and hands the chosen vehicle to the level. StartGarageData comes first, because
 * it fills playerData and playerOwnedCars, which the other steps read. A selection passes through
 * SelectVehicle, which settles ownership and fuel, then the texts, then the cooldown and last the
 * buttons, each step using the results before it. The profile is shared with GameManager, and
 * changes are saved through its SetPlayerData. Each frame only the cooldown display and the camera
 * move on.
 */
#include "game/frontend/GarageController.h"

#include "game/services/MusicManagerController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Text.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/frontend/GarageCarDetailController.h"
#include "game/frontend/GarageRules.h"
#include "game/frontend/RewardBoxController.h"
#include "game/frontend/TuningOptionHolderController.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/TuningOptionCarManagerController.h"
#include "game/vehicle/TuningOptionController.h"
#include "vehiclekit/control/VehicleWheel.h"
#include "vehiclekit/setup/ChangeableWheels.h"
#include "vehiclekit/setup/Customization.h"

namespace game {

namespace {

// Labels are optional: a screen that lacks one simply does not show that text.
void SetText(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (label) label->text = std::move(text);
}

void SetAllActive(const GarageController::ObjectList& list, bool active) {
    for (const auto& o : list)
        if (o) o->SetActive(active);
}

// Colours the image on the button's own object; a button without one keeps its look.
void TintButton(const engine::Ref<engine::Button>& button, engine::Color c) {
    if (!button) return;
    if (auto* image = button->Object().GetComponent<engine::Image>()) image->color = c;
}

// Three times kExperiencePerLevel: 3 * 1500 = 4500.
constexpr int kFreeCityExperience = 4500;
// daysPlayed runs from 1 to this number and then starts over at 1.
constexpr int kDaysInWeek = 7;

// Whole days by integer division, so 23:59 and 00:01 two minutes later are different days, while
// two times on one date are equal.
int64_t DayOf(engine::DateTime t) {
    return t.ticks / engine::DateTime::kTicksPerDay;
}

// The saved fuel is the tank's share in percent (a new car comes with 100, one paid in drag
// points with 15), whatever the tank holds. An unreadable amount fills it rather than strand
// the car.
float TankFill(float savedPercent, float capacity) {
    // Tested first because clamp would let NaN through. Otherwise 15 percent of a 60 litre tank
    // gives 9, a saved 250 stops at the full 60 and a negative amount gives 0.
    if (std::isnan(savedPercent)) return capacity;
    return std::clamp(savedPercent / 100, 0.0f, 1.0f) * capacity;
}

TuningOptionCarManagerController* OptionsOf(vehiclekit::VehicleController* v) {
    return v ? v->Object().GetComponent<TuningOptionCarManagerController>() : nullptr;
}

}  // namespace

void GarageController::Created() {
    // The free city stays locked until the experience is known to suffice.
    if (minimLevelBtn) minimLevelBtn->interactable = false;
    TintButton(minimLevelBtn, {0.5f, 0.5f, 0.5f, 1});
    SetAllActive(freeCityLocked, true);
}

// The order matters: SelectVehicle looks up ownership in the profile that LoadGameData fetches,
// and SetFreeCityBtn reads its experience. The selection restarts at the first vehicle each time.
void GarageController::StartGarageData() {
    ++startedCount;
    if (mmc) mmc->StartMusic();  // a garage without music still starts
    LoadGameData();
    selectedIndex = 0;
    SelectVehicle();
    SetFreeCityBtn();
}

// Needs a living GameManager. A first-time profile is reset to its starting state, any other has
// its day counted; only then are the texts and the daily boxes filled, so they show the new
// values.
void GarageController::LoadGameData() {
    GameManager& gm = *GameManager::instance;
    playerData = gm.playerData;
    PlayerData& p = *playerData;
    if (p.isFirstTime) {
        // Repeated at every garage start until the first mission clears the flag.
        p.cash = 0;
        // Day 1 with nothing collected, the same pair AdvanceDay sets for a new week.
        p.daysPlayed = 1;
        p.dayUntilCollected = 0;
        p.dragPoints = 0;
        p.experience = 0;
        p.races = 0;
        p.OwnedCars.emplace();
        p.cooldownCars.emplace();
        // The one car a new profile owns from the start.
        p.OwnedCars->push_back(OwnedCar{1, std::nullopt, 0, garage::kCashFuel});
        // Day 1 is today: the daily boxes count on from here.
        p.gameTime = GetWorld().GetClock().NowLocal();
        gm.SetPlayerData(playerData);
    } else {
        AdvanceDay(p);
    }
    // Holds at each garage start while the count is 1, so the panel can open more than once. The
    // callback keeps its own Ref and checks it, as the panel may be gone a second later.
    if (p.races == 1) {
        engine::Ref<engine::SceneObject> panel = rewardPanel;
        gm.WaitFunc(1.0f, [panel] {
            if (panel) panel->SetActive(true);
        });
    }
    // Fetched again after the saves above. playerOwnedCars points into this profile, so the two
    // must be set together.
    playerData = gm.playerData;
    playerOwnedCars = &playerData->OwnedCars;
    SeteazaUiCuDetaliileUtilizatorului();
    for (const auto& box : rewardBoxes)
        if (box) box->SetActiveState(playerData->daysPlayed, playerData->dayUntilCollected);
    FillGeneralDetails();
}

// Counts at most one day per call, however long the player was away: last counted on Monday as day
// 2, a return on Thursday makes it day 3. The profile is saved only when something changed.
void GarageController::AdvanceDay(PlayerData& p) {
    const engine::DateTime now = GetWorld().GetClock().NowLocal();
    if (p.gameTime.ticks == 0) {
        // No day counted yet (a profile from before the boxes moved on): today is its day.
        p.gameTime = now;
        GameManager::instance->SetPlayerData(playerData);
        return;
    }
    // A clock set back finds an earlier day and counts nothing; the day last counted stays.
    if (DayOf(now) <= DayOf(p.gameTime)) return;
    // Day 7 is followed by day 1, and the collected count restarts with it; otherwise the new
    // week's boxes would look already collected.
    if (p.daysPlayed >= kDaysInWeek) {
        p.daysPlayed = 1;  // a new week, with nothing collected yet
        p.dayUntilCollected = 0;
    } else {
        p.daysPlayed += 1;
    }
    // Moving the counted day to today makes a second start on the same date return above.
    p.gameTime = now;
    GameManager::instance->SetPlayerData(playerData);
}

// Writes the balances, such as "240$" and "24Dp", into both places that show them, then refreshes
// the counts. Call it after a change to the profile, as nothing here watches for one.
void GarageController::SeteazaUiCuDetaliileUtilizatorului() {
    if (!playerData) return;
    const std::string cash = engine::text::Int(playerData->cash) + "$";
    const std::string dp = engine::text::Int(playerData->dragPoints) + "Dp";
    SetText(playerCash, cash);
    SetText(playerCash2, cash);
    SetText(playerDp, dp);
    SetText(playerDp2, dp);
    FillGeneralDetails();
}

void GarageController::FillGeneralDetails() {
    if (!playerData) return;
    // A profile without a car list counts as owning none.
    const size_t cars = playerData->OwnedCars ? playerData->OwnedCars->size() : 0;
    SetText(experienceGUI, "Xp: " + engine::text::Int(playerData->experience));
    SetText(carsGUI, "Cars: " + engine::text::Int(static_cast<int64_t>(cars)));
    SetText(racesGUI, "Missions: " + engine::text::Int(playerData->races));
}

// Only ever unlocks: 4499 experience leaves the lock from Created in place, 4500 opens the button.
// Nothing here locks it again.
void GarageController::SetFreeCityBtn() {
    if (!playerData || playerData->experience < kFreeCityExperience) return;
    if (minimLevelBtn) minimLevelBtn->interactable = true;
    TintButton(minimLevelBtn, {0, 1, 0, 1});
    SetAllActive(freeCityLocked, false);
}

// The race type decides which pack is browsed; driving school and free ride share one. Null means
// there is nothing to step through, which SelectVehicle treats like an empty list.
const GarageController::VehicleList* GarageController::CurrentList() const {
    switch (GameManager::instance->raceType) {
        case RaceType::DrivingSchool:
        case RaceType::FreeRide:
            return &DsCarPack;
        case RaceType::Taxi:
            return &TaxiCarPack;
        case RaceType::Police:
            return &PoliceCarPack;
        default:
            return nullptr;  // drag racing has no vehicles of its own
    }
}

CarDetailController* GarageController::SelectedDetails() const {
    return selectedVehicle ? selectedVehicle->Object().GetComponent<CarDetailController>()
                           : nullptr;
}

void GarageController::SelectVehicle() {
    // Hides by the general pack, then shows one vehicle of the current pack. A vehicle listed only
    // in its own pack would therefore stay visible after the next selection.
    SetAllActive(GeneralCarPack, false);
    if (const VehicleList* list = CurrentList(); list && !list->empty()) {
        // Wraps at both ends: with 3 vehicles, index 3 becomes 0 and -1 becomes 2. Signed, so that
        // the step below zero can be seen.
        const int count = static_cast<int>(list->size());
        if (selectedIndex > count - 1)
            selectedIndex = 0;
        else if (selectedIndex < 0)
            selectedIndex = count - 1;
        selectedVehicle = (*list)[static_cast<size_t>(selectedIndex)];
        if (selectedVehicle) selectedVehicle->Object().SetActive(true);
    }
    // Without a list (or with an empty one) the vehicle selected before stays selected.
    if (!selectedVehicle) return;
    selectedVehicle->engineRunning = false;  // a shown vehicle stands with its engine off
    // Ownership must be settled before SetUiDetails, which ends by choosing the buttons from it.
    SeteazaOptiunilePeMasinaSelectata(selectedVehicle.Get());
    SetUiDetails(SelectedDetails());
}

void GarageController::NextVehicle() {
    // May leave the list's range; SelectVehicle wraps it. The plate is set last because it belongs
    // to the newly selected vehicle.
    selectedIndex += 1;
    SelectVehicle();
    SetCarNumberplate(SelectedDetails());
}

void GarageController::PreviousVehicle() {
    selectedIndex -= 1;
    SelectVehicle();
    SetCarNumberplate(SelectedDetails());
}

void GarageController::SeteazaOptiunilePeMasinaSelectata(vehiclekit::VehicleController* vehicle) {
    // Not owned until a record matches, so each early return below leaves the vehicle for sale
    // instead of keeping the previous one's answer.
    currentCarAtIndexIsOwned = false;
    if (!vehicle || !playerOwnedCars || !*playerOwnedCars) return;
    auto* details = vehicle->Object().GetComponent<CarDetailController>();
    if (!details) return;
    for (const OwnedCar& car : **playerOwnedCars) {
        // Profile and vehicle are joined by Id alone; the first matching record supplies fuel and
        // parts.
        if (car.Id != details->Id) continue;
        currentCarAtIndexIsOwned = true;
        vehicle->fuelTank = TankFill(car.FuelAmount, vehicle->fuelTankCapacity);
        // A record without a parts list has nothing saved; PutSavedOptionsOn reads the list
        // unchecked and relies on this test.
        if (car.IdOptiuniDeTuning) PutSavedOptionsOn(*vehicle, car);
        break;
    }
    // The shown car is the tuned car, also when its own start came before its parts were put
    // back (a garage started after a level).
    if (auto* options = OptionsOf(vehicle)) options->SetOptionsOnCar();
}

// Returns the first option with this id, skipping destroyed entries. The object is written only on
// a match, so callers start it at null.
TuningOptionController* GarageController::FindOption(int id, engine::SceneObject** object) const {
    for (const auto& o : TuningOptions) {
        if (!o) continue;
        auto* t = o->GetComponent<TuningOptionController>();
        if (t && t->id == id) {
            if (object) *object = o.Get();
            return t;
        }
    }
    return nullptr;
}

// Merges the saved parts into those already on the vehicle and removes none. An id that is already
// fitted is skipped, so selecting the same vehicle again adds no duplicates.
void GarageController::PutSavedOptionsOn(vehiclekit::VehicleController& vehicle,
                                         const OwnedCar& car) {
    TuningOptionCarManagerController* options = OptionsOf(&vehicle);
    if (!options) return;
    GetWorld().GetLog().Write("avem optiuni de tuning");
    auto& list = options->optiuniDeTuning;
    for (int32_t id : *car.IdOptiuniDeTuning) {
        engine::SceneObject* object = nullptr;
        TuningOptionController* option = FindOption(id, &object);
        if (!option) continue;  // a saved id the screen no longer offers
        bool skip = false;
        // The size is read anew for each id, so parts added a moment ago count too: of two saved
        // suspensions on a bare vehicle the first is fitted and the second skipped.
        for (size_t i = 0; i < list.size() && !skip; ++i) {
            const TuningOptionController* fitted = options->OptionAt(i);
            if (!fitted) continue;
            skip = fitted->id == id || (option->IsSuspension() && fitted->IsSuspension());
        }
        if (!skip) list.emplace_back(object);
    }
}

// Fits a part to the vehicle handed to GameManager, not to the one on display, so
// SetCarOnStartForGameManager has to come before. It changes the vehicle's list only and saves
// nothing to the profile. The click sounds even when the id is unknown.
void GarageController::InstallTuningOption(int id) {
    engine::Log& log = GetWorld().GetLog();
    log.Write("hit");
    log.Write(engine::text::Int(id));
    if (clickSoundPlayer) {
        if (!clickSound.empty()) clickSoundPlayer->clip = clickSound;
        clickSoundPlayer->Play();
    }
    engine::SceneObject* object = nullptr;
    TuningOptionController* option = FindOption(id, &object);
    TuningOptionCarManagerController* options =
        GameManager::instance ? OptionsOf(GameManager::instance->SelectedCar.Get()) : nullptr;
    if (!option || !options) return;

    auto& list = options->optiuniDeTuning;
    // These two run in parallel: fitted[i] describes objects[i]. Entries that are destroyed or
    // carry no option are left out of both and so drop off the vehicle's list.
    std::vector<garage::PartKind> fitted;
    std::vector<engine::Ref<engine::SceneObject>> objects;
    for (const auto& entry : list)
        if (const auto* t = entry ? entry->GetComponent<TuningOptionController>() : nullptr) {
            fitted.push_back(garage::KindOf(*t));
            objects.push_back(entry);
        }
    std::vector<engine::Ref<engine::SceneObject>> fittedNow;
    // FitPart works on kinds alone and decides which parts remain; the loop turns its answer back
    // into objects.
    for (const garage::PartKind& k : garage::FitPart(fitted, garage::KindOf(*option))) {
        // Starts as the new part and is replaced when an old part has this id. The test against id
        // makes a refitted part use the object just found, not its old entry.
        engine::Ref<engine::SceneObject> o = object;
        for (size_t i = 0; i < fitted.size(); ++i)
            if (fitted[i].id == k.id && k.id != id) o = objects[i];
        fittedNow.push_back(o);
    }
    list = std::move(fittedNow);

    // Asked only now, when the vehicle's list is final, so the cards check against the new parts.
    for (engine::SceneObject* card : GetWorld().FindAllWithTag("TuningOptionHolder"))
        if (auto* holder = card->GetComponent<TuningOptionHolderController>()) holder->Check();
}

// Previews a rim on the spawned vehicle at the selected index, a list separate from the packs. The
// slider's fraction is dropped, so 2.9 previews wheel 2.
void GarageController::ChangeWheelsBySlider(float value) {
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= _spawnedVehicles.size()) return;
    vehiclekit::VehicleController* vehicle =
        _spawnedVehicles[static_cast<size_t>(selectedIndex)].Get();
    vehiclekit::ChangeableWheels* registry = vehiclekit::ChangeableWheels::Find(GetWorld());
    if (!vehicle || !registry) return;
    // The slider's range is scene data; a value outside the registry previews nothing.
    engine::SceneObject* wheel = registry->Wheel(static_cast<int>(std::trunc(value)));
    if (!wheel) return;
    ViewWheelsOnChange(vehicle, wheel, false);
}

void GarageController::ViewWheelsOnChange(vehiclekit::VehicleController* vehicle,
                                          engine::SceneObject* wheel, bool setActiveStandard) {
    if (!wheel || !vehiclekit::Customization::CanCustomize(vehicle)) return;
    engine::World& world = GetWorld();
    for (const auto& w : vehicle->allWheels) {
        if (!w || !w->wheelModel) continue;
        engine::SceneObject& model = *w->wheelModel;
        // Taken before the copy is added, so the loop hides only what was there and front() is the
        // model's own first child.
        const std::vector<engine::SceneObject*> children = model.Children();
        for (engine::SceneObject* child : children) child->SetActive(false);
        if (setActiveStandard && !children.empty()) children.front()->SetActive(true);
        engine::SceneObject& instance =
            world.Copy(*wheel, model.transform.Position(), model.transform.Rotation(), &model);
        instance.SetActive(true);
        // A right-hand wheel faces the other way: mirror the rim across the car.
        if (model.transform.localPosition.x > 0) instance.transform.localScale.x *= -1;
    }
    // After the loop, so the settings are applied with the new rims in place.
    vehiclekit::Customization::ReapplySettings(*vehicle);
}

void GarageController::SetUiDetails(CarDetailController*) {
    // Always the shown vehicle's details, whatever the caller passes.
    CarDetailController* d = SelectedDetails();
    if (d) {
        SetText(pretMasinaDp, engine::text::Int(d->PriceDp) + "Dp");
        SetText(pretMasinaCash, engine::text::Int(d->Price) + "$");
        SetText(btnPretMasinaDp, engine::text::Int(d->PriceDp) + "Dp");
        SetText(btnPretMasinaCash, engine::text::Int(d->Price) + "$");
        SetText(cooldownNoticeGui, "Ready to drive " + engine::text::Int(hoursToAddOnCooldown) +
                                       (hoursToAddOnCooldown == 1 ? " hour" : " hours") +
                                       " after you buy it");
        SetText(engineUi, d->engine);
        // An enum value without a name is shown as its number instead of an empty label.
        std::string_view drive = engine::EnumToName(d->TipTractiune);
        SetText(transmissionUi, drive.empty() ? engine::text::Int(static_cast<int>(d->TipTractiune))
                                              : std::string(drive));
        for (const auto& panel : carDetailPanels)
            if (panel) panel->SetDetails(d);
    }
    // In this order: SetBuyButtons reads the showCooldown that CheckCoolDown sets. Both also run
    // with no vehicle shown, which ends the countdown.
    CheckCoolDown();
    SetBuyButtons();
}

// Works out from the profile and the local clock whether the shown vehicle must still wait.
void GarageController::CheckCoolDown() {
    CarDetailController* d = SelectedDetails();
    if (d && playerData &&
        garage::CoolingDown(*playerData, d->Id, GetWorld().GetClock().NowLocal())) {
        showCooldown = true;
        // Dereferenced without a test: CoolingDown was true, so an end time is expected to exist.
        coolDownUntilDate = *garage::CooldownEnd(*playerData, d->Id);
    } else {
        showCooldown = false;
    }
}

void GarageController::SetBuyButtons() {
    // Owned controls only for an owned vehicle that has cooled down: a cooldown record on a
    // vehicle the profile does not own must not offer to drive it.
    SetAllActive(carIsOwned, currentCarAtIndexIsOwned && !showCooldown);
    // An owned vehicle that is still cooling down shows neither set of controls.
    SetAllActive(carIsNotOwned, !currentCarAtIndexIsOwned);
}

// Buys the shown vehicle in the given currency. TryBuy judges and changes the profile, and only a
// purchase is saved; a refusal for lack of money opens the modal, and other refusals do nothing
// visible.
void GarageController::BuyVehicle(int currencyIndex) {
    GameManager& gm = *GameManager::instance;
    playerData = gm.playerData;
    CarDetailController* d = SelectedDetails();
    if (!d) return;  // nothing is shown, so nothing can be bought

    const engine::DateTime now = GetWorld().GetClock().NowLocal();
    garage::BuyResult result = garage::BuyResult::NoSuchCurrency;
    const auto refresh = [&] {
        // Fetches the profile again before ownership is looked up, since playerOwnedCars must
        // point into the one GameManager holds now.
        GetPlayerData();
        SeteazaOptiunilePeMasinaSelectata(selectedVehicle.Get());
        SetUiDetails(d);
    };
    // The vehicle, the price and the cooldown reach the file in one write, or none of them.
    try {
        gm.SavingStep([&] {
            result = garage::TryBuy(*playerData, {d->Id, d->Price, d->PriceDp}, currencyIndex, now,
                                    hoursToAddOnCooldown);
            if (result == garage::BuyResult::Bought) gm.SetPlayerData(playerData);
        });
    } catch (...) {
        refresh();  // show the profile as it went back to
        // Passed on after the redraw, so the caller still learns that saving failed.
        throw;
    }
    if (result == garage::BuyResult::NotEnoughMoney && NotEnoughMoneyModal)
        GetWorld().Copy(*NotEnoughMoneyModal);
    // A refused purchase needs no redraw.
    if (result == garage::BuyResult::Bought) refresh();
}

// Starts a wait for the shown vehicle without buying it and saves it at once.
void GarageController::SetCoolDownOnVeh() {
    CarDetailController* d = SelectedDetails();
    if (!d || !playerData) return;
    // Hours become seconds: 2 hours add 7200. The end is local time, as is the clock it is
    // compared with.
    engine::DateTime until = GetWorld().GetClock().NowLocal().AddSeconds(
        static_cast<double>(hoursToAddOnCooldown) * 3600.0);
    if (!playerData->cooldownCars) playerData->cooldownCars.emplace();
    playerData->cooldownCars->push_back(CooldownCar{d->Id, until});
    GameManager::instance->SetPlayerData(playerData);
    SeteazaOptiunilePeMasinaSelectata(selectedVehicle.Get());
    SetUiDetails(d);
}

// Sets the profile and the pointer into it together, then redraws the balances.
void GarageController::GetPlayerData() {
    playerData = GameManager::instance->playerData;
    playerOwnedCars = &playerData->OwnedCars;
    SeteazaUiCuDetaliileUtilizatorului();
}

// Outside the garage a fixed plate is shown; inside, the profile's own, or a blank one when the
// profile has none.
void GarageController::SetCarNumberplate(CarDetailController* carDetails) {
    if (!carDetails) return;
    std::string plate = "RT4418";
    if (isGarage)
        plate = playerData && playerData->NumarInmatriculare ? *playerData->NumarInmatriculare : "";
    for (const auto& label : carDetails->numereInmatriculare) SetText(label, plate);
}

// Puts the parts on first, so the vehicle handed over already carries them.
void GarageController::SetCarOnStartForGameManager() {
    if (auto* options = OptionsOf(selectedVehicle.Get())) options->SetOptionsOnCar();
    GameManager::instance->SelectedCar = selectedVehicle;
    GameManager::instance->KeepHandedVehicle(selectedVehicle.Get());
}

// Hands over the vehicle and saves the profile before asking for the level, because the scene
// change comes last and must find both ready.
void GarageController::StartDriving() {
    GameManager& gm = *GameManager::instance;
    // The level's copy reads the fitted parts from the vehicle itself.
    if (auto* options = OptionsOf(selectedVehicle.Get())) options->SetOptionsOnCar();
    gm.KeepHandedVehicle(selectedVehicle.Get());
    gm.SelectedCar = selectedVehicle;
    gm.SetPlayerData(gm.playerData);
    gm.LoadScene(1);
}

void GarageController::SetCanvasState() {
    GameManager::instance->gameState = IntroState::Intro;
}

void GarageController::SetFreeCityType() {
    GameManager::instance->raceType = RaceType::FreeRide;
}

// Each case maps a tab to an index in cameraPositionsInGarage: car selection 0, general 1, wheels
// 2. It only sets the target; GlideCamera does the moving over the next frames.
void GarageController::SetTuningOption(int option) {
    int viewpoint = -1;
    switch (option) {
        case static_cast<int>(TuningOption::General):
            viewpoint = 1;
            break;
        case static_cast<int>(TuningOption::WheelsSwitcher):
            viewpoint = 2;
            break;
        case static_cast<int>(TuningOption::CarSelection):
            viewpoint = 0;
            break;
        default:
            return;  // chip tuning keeps the view it has
    }
    // A garage with fewer viewpoints keeps its present view. The cast cannot meet -1, as the
    // default case has returned.
    if (static_cast<size_t>(viewpoint) >= cameraPositionsInGarage.size()) return;
    cameraMoveToward = true;
    positionToMoveAt = cameraPositionsInGarage[static_cast<size_t>(viewpoint)];
}

void GarageController::CloseRewardPanel() {
    // Hidden, not destroyed: the garage opens the same panel again at its next start.
    if (rewardPanel) rewardPanel->SetActive(false);
}

void GarageController::PerFrame() {
    ShowCooldownCountdown();
    GlideCamera();
}

void GarageController::ShowCooldownCountdown() {
    // Read once, so the expiry test and the time left agree within a frame.
    const int64_t now = GetWorld().GetClock().NowLocal().ticks;
    if (showCooldown && now >= coolDownUntilDate.ticks) {
        // The countdown ran out while the vehicle stayed on display: it is ready now.
        CheckCoolDown();
        SetBuyButtons();
    }
    // Tested again because the check above may just have ended the wait; the module is then hidden
    // in this same frame.
    if (showCooldown) {
        if (cooldownModule && !cooldownModule->ActiveSelf()) cooldownModule->SetActive(true);
        // 3725 seconds left, for example, read 1h:2m:5s.
        engine::TimeSpanParts left = engine::SplitSpan(coolDownUntilDate.ticks - now);
        SetText(cooldownTimerGui, engine::text::Int(left.hours) +
                                      "h:" + engine::text::Int(left.minutes) +
                                      "m:" + engine::text::Int(left.seconds) + "s");
    } else if (cooldownModule && cooldownModule->ActiveSelf()) {
        cooldownModule->SetActive(false);
    }
}

// Moves the pivot in a straight line at constant speed and clears cameraMoveToward on arrival.
void GarageController::GlideCamera() {
    if (!cameraMoveToward) return;
    // A missing pivot or target ends the glide, so it does not start up later by itself.
    if (!cameraPivotPosition || !positionToMoveAt) {
        cameraMoveToward = false;
        return;
    }
    engine::Transform& pivot = cameraPivotPosition->transform;
    const engine::Vec3 from = pivot.Position();
    const engine::Vec3 to = positionToMoveAt->transform.Position();
    const engine::Vec3 gap = to - from;
    const float distance = glm::length(gap);
    const float step = cameraMovementSpeed * static_cast<float>(GetWorld().GetTime().deltaTime);
    // A last step that would reach or pass the target lands on it exactly. The second test keeps
    // the division below away from a distance near zero.
    if (distance <= step || distance <= 1e-6f) {
        pivot.SetPosition(to);
        cameraMoveToward = false;
    } else {
        // With speed 2 and a frame of 0.05 seconds the step is 0.1; at distance 1 that is a tenth
        // of the gap.
        pivot.SetPosition(from + gap * (step / distance));
    }
}

void GarageController::Describe(engine::Description<GarageController>& d) {
    using G = GarageController;
    // The strings are the names the members are described by, apart from the C++ names, so
    // renaming a member should leave its string alone. The cooldown state and the profile are left
    // out, as both are worked out again when the garage starts.
    d.Field("GeneralCarPack", &G::GeneralCarPack)
        .Field("DsCarPack", &G::DsCarPack)
        .Field("TaxiCarPack", &G::TaxiCarPack)
        .Field("PoliceCarPack", &G::PoliceCarPack)
        .Field("_spawnedVehicles", &G::_spawnedVehicles)
        .Field("selectedIndex", &G::selectedIndex)
        .Field("selectedVehicle", &G::selectedVehicle)
        .Field("currentCarAtIndexIsOwned", &G::currentCarAtIndexIsOwned)
        .Field("isGarage", &G::isGarage)
        .Field("hoursToAddOnCooldown", &G::hoursToAddOnCooldown)
        .Field("cooldownNoticeGui", &G::cooldownNoticeGui)
        .Field("cooldownModule", &G::cooldownModule)
        .Field("cooldownTimerGui", &G::cooldownTimerGui)
        .Field("carIsOwned", &G::carIsOwned)
        .Field("carIsNotOwned", &G::carIsNotOwned)
        .Field("pretMasinaCash", &G::pretMasinaCash)
        .Field("pretMasinaDp", &G::pretMasinaDp)
        .Field("btnPretMasinaCash", &G::btnPretMasinaCash)
        .Field("btnPretMasinaDp", &G::btnPretMasinaDp)
        .Field("engineUi", &G::engineUi)
        .Field("transmissionUi", &G::transmissionUi)
        .Field("NotEnoughMoneyModal", &G::NotEnoughMoneyModal)
        .Field("playerCash", &G::playerCash)
        .Field("playerCash2", &G::playerCash2)
        .Field("playerDp", &G::playerDp)
        .Field("playerDp2", &G::playerDp2)
        .Field("experienceGUI", &G::experienceGUI)
        .Field("carsGUI", &G::carsGUI)
        .Field("racesGUI", &G::racesGUI)
        .Field("minimLevelBtn", &G::minimLevelBtn)
        .Field("freeCityLocked", &G::freeCityLocked)
        .Field("carDetailPanels", &G::carDetailPanels)
        .Field("rewardPanel", &G::rewardPanel)
        .Field("rewardBoxes", &G::rewardBoxes)
        .Field("TuningOptions", &G::TuningOptions)
        .Field("clickSound", &G::clickSound)
        .Field("clickSoundPlayer", &G::clickSoundPlayer)
        .Field("mmc", &G::mmc)
        .Field("cameraPivotPosition", &G::cameraPivotPosition)
        .Field("cameraPositionsInGarage", &G::cameraPositionsInGarage)
        .Field("positionToMoveAt", &G::positionToMoveAt)
        .Field("cameraMoveToward", &G::cameraMoveToward)
        .Field("cameraMovementSpeed", &G::cameraMovementSpeed)
        .Operation("StartGarageData", &G::StartGarageData)
        .Operation("SelectVehicle", &G::SelectVehicle)
        .Operation("NextVehicle", &G::NextVehicle)
        .Operation("PreviousVehicle", &G::PreviousVehicle)
        .Operation("BuyVehicle", &G::BuyVehicle)
        .Operation("SeteazaUiCuDetaliileUtilizatorului", &G::SeteazaUiCuDetaliileUtilizatorului)
        .Operation("FillGeneralDetails", &G::FillGeneralDetails)
        .Operation("GetPlayerData", &G::GetPlayerData)
        .Operation("SetCarOnStartForGameManager", &G::SetCarOnStartForGameManager)
        .Operation("StartDriving", &G::StartDriving)
        .Operation("SetCanvasState", &G::SetCanvasState)
        .Operation("SetFreeCityType", &G::SetFreeCityType)
        .Operation("SetFreeCityBtn", &G::SetFreeCityBtn)
        .Operation("SetTuningOption", &G::SetTuningOption)
        .Operation("CloseRewardPanel", &G::CloseRewardPanel)
        .Operation("InstallTuningOption", &G::InstallTuningOption)
        .Operation("ChangeWheelsBySlider", &G::ChangeWheelsBySlider);
}

DS_REGISTER_COMPONENT(GarageController);

}  // namespace game
