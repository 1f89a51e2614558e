/*
 * Runs one part's box on the tuning screen: its texts, whether it shows as for sale or installed,
 * and its purchase. The part's data comes from the tuningOption object, and the installed state
 * from the car selected in the game manager. InstallOption checks everything first, then takes the
 * price, has the garage fit the part, copies the car's options into the owned car's record and
 * saves the profile.
 */
#include "game/frontend/TuningOptionHolderController.h"

#include <cmath>
#include <string>

#include "engine/core/Text.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/TuningOptionController.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/TuningOptionCarManagerController.h"

namespace game {

namespace {

void SetText(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (label) label->text = std::move(text);
}

void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Gives null when there is no game manager, no selected car or no option manager on the car. Check
// then shows the part as for sale, and InstallOption stops before any payment.
TuningOptionCarManagerController* SelectedCarOptions() {
    if (!GameManager::instance) return nullptr;
    vehiclekit::VehicleController* car = GameManager::instance->SelectedCar.Get();
    return car ? car->Object().GetComponent<TuningOptionCarManagerController>() : nullptr;
}

}  // namespace

// The component is looked up on first use and kept, so Check also works if it is called before the
// first frame.
TuningOptionController* TuningOptionHolderController::Detail() {
    if (!tuningDetail && tuningOption)
        tuningDetail = tuningOption->GetComponent<TuningOptionController>();
    return tuningDetail.Get();
}

void TuningOptionHolderController::FirstFrame() {
    if (TuningOptionController* d = Detail()) {
        SetText(titluOptiune, d->denumire);
        using Cat = TuningOptionController::CategorieTuningOption;
        // Parts of the other categories leave the specs label as the scene set it.
        if (d->catTuningOption == Cat::ChipTuning) {
            // The gain is written without its last digit before "hp" (250 reads "25hp").
            std::string gain = engine::text::Real(d->powerGain);
            if (!gain.empty()) gain.pop_back();
            SetText(specs, "Power Gain: " + gain + "hp");
        } else if (d->catTuningOption == Cat::Drivetrain) {
            SetText(specs, "Wight Recution: " + engine::text::Real(d->weightReduction));
        }
        SetText(price, engine::text::Real(d->priceCash) + "$");
        SetText(priceDp, engine::text::Real(d->priceDragPoints) + "Dp");
    }
    Check();
}

// Puts the box in its for-sale state first and then switches it to installed if the car has the
// part. Starting afresh each time clears an installed mark left from a car selected earlier.
void TuningOptionHolderController::Check() {
    SetShown(price.Get() ? &price->Object() : nullptr, true);
    SetShown(buttonBunCash.Get(), true);
    SetShown(buttonBuyDp.Get(), true);
    SetShown(installed.Get() ? &installed->Object() : nullptr, false);
    TuningOptionController* d = Detail();
    TuningOptionCarManagerController* car = SelectedCarOptions();
    if (!d || !car || !car->HasOption(d->id)) return;
    SetShown(price.Get() ? &price->Object() : nullptr, false);
    SetShown(buttonBunCash.Get(), false);
    SetShown(buttonBuyDp.Get(), false);
    SetShown(installed.Get() ? &installed->Object() : nullptr, true);
}

// isCash chooses both the price and the balance it is paid from: cash if true, drag points if
// false.
void TuningOptionHolderController::InstallOption(bool isCash) {
    TuningOptionController* d = Detail();
    GameManager* gm = GameManager::instance.Get();
    TuningOptionCarManagerController* car = SelectedCarOptions();
    GarageController* garage =
        garageController ? garageController->GetComponent<GarageController>() : nullptr;
    // Without a car to fit it to, or a garage to fit it, the part must not be paid for.
    if (!d || !gm || !gm->playerData || !car || !garage || !PointsManager::instance) return;

    PlayerData& p = *gm->playerData;
    // Parts are saved with the owned car: selling them for a car the player does not own would
    // take the money and keep nothing.
    const auto* owner = car->Object().GetComponent<CarDetailController>();
    // Ownership is matched by car Id; a profile without a car list owns none.
    bool isOwned = false;
    if (owner && p.OwnedCars)
        for (const OwnedCar& c : *p.OwnedCars) isOwned = isOwned || c.Id == owner->Id;
    if (!isOwned) return;
    // Whole units only: 99.9 costs 99. A balance equal to the price is not enough.
    const float listed = isCash ? d->priceCash : d->priceDragPoints;
    const int cost = static_cast<int>(std::trunc(listed));
    const int balance = isCash ? p.cash : p.dragPoints;
    // At a price of 200, a balance of 200 is refused and 201 is enough.
    if (balance <= cost) return;
    PointsManager::instance->DecrementCredits(cost, isCash ? Currency::Cash : Currency::DragPoints);

    // The part is fitted before the saved list is built, because that list is read back from the
    // car's own options.
    garage->InstallTuningOption(d->id);
    car->SetOptionsOnCar();

    const auto* detail = car->Object().GetComponent<CarDetailController>();
    // The profile is taken from the game manager again instead of reusing p, so the list goes into
    // the profile it holds now, even if the payment replaced it.
    PlayerData& saved = *gm->playerData;
    if (detail && saved.OwnedCars) {
        for (OwnedCar& owned : *saved.OwnedCars) {
            if (owned.Id != detail->Id) continue;
            std::vector<int32_t> ids;
            // Slots for which OptionAt gives null are left out of the saved ids.
            for (size_t i = 0; i < car->optiuniDeTuning.size(); ++i)
                if (const TuningOptionController* o = car->OptionAt(i)) ids.push_back(o->id);
            // The whole list is replaced, not added to, so ids saved by an earlier purchase are
            // not doubled.
            owned.IdOptiuniDeTuning = std::move(ids);
        }
    }
    // Saving comes after the list is written, so the payment and the new part are stored together;
    // the garage then redraws the player's details.
    gm->SetPlayerData(gm->playerData);
    garage->SeteazaUiCuDetaliileUtilizatorului();
}

void TuningOptionHolderController::Describe(engine::Description<TuningOptionHolderController>& d) {
    using T = TuningOptionHolderController;
    d.Field("tuningOption", &T::tuningOption)
        .Field("garageController", &T::garageController)
        .Field("titluOptiune", &T::titluOptiune)
        .Field("specs", &T::specs)
        .Field("price", &T::price)
        .Field("priceDp", &T::priceDp)
        .Field("installed", &T::installed)
        .Field("buttonBunCash", &T::buttonBunCash)
        .Field("buttonBuyDp", &T::buttonBuyDp)
        .Operation("Check", &T::Check)
        .Operation("InstallOption", &T::InstallOption);
}

DS_REGISTER_COMPONENT(TuningOptionHolderController);

}  // namespace game
