/*
 * Fills one part's card, keeps its buy buttons or installed mark in step with the selected car,
 * and carries out a purchase. FirstFrame writes the part's texts once. Check records the car and
 * its fitted ids and then redraws the card's state; PerFrame calls it again only when that record
 * no longer matches. InstallOption settles the purchase on the player's profile inside a saving
 * step, and has the garage fit the part only after that succeeded.
 */
#include "game/frontend/TuningOptionHolderController.h"

#include <cmath>
#include <string>

#include "engine/core/Text.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/GarageRules.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/TuningOptionCarManagerController.h"
#include "game/vehicle/TuningOptionController.h"

namespace game {

namespace {

void SetText(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (label) label->text = std::move(text);
}

void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Null when there is no game manager, no selected car, or no options component on the car. It is
// looked up on each call, so a change of car is seen at once.
TuningOptionCarManagerController* SelectedCarOptions() {
    if (!GameManager::instance) return nullptr;
    vehiclekit::VehicleController* car = GameManager::instance->SelectedCar.Get();
    return car ? car->Object().GetComponent<TuningOptionCarManagerController>() : nullptr;
}

}  // namespace

// Looks the component up on first need and keeps it. The result is null while no part is set or
// the object lacks the component, so callers test it.
TuningOptionController* TuningOptionHolderController::Detail() {
    if (!tuningDetail && tuningOption)
        tuningDetail = tuningOption->GetComponent<TuningOptionController>();
    return tuningDetail.Get();
}

void TuningOptionHolderController::FirstFrame() {
    if (TuningOptionController* d = Detail()) {
        SetText(titluOptiune, d->denumire);
        using Cat = TuningOptionController::CategorieTuningOption;
        // Parts of other categories leave `specs` with the text it already had.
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
    // Runs even without a part, so the buttons and the mark start in a definite state.
    Check();
}

void TuningOptionHolderController::PerFrame() {
    vehiclekit::VehicleController* car =
        GameManager::instance ? GameManager::instance->SelectedCar.Get() : nullptr;
    TuningOptionCarManagerController* options = SelectedCarOptions();
    // A car without the options component counts as having an empty list, the same value Check
    // stores, so it does not cause a redraw every frame.
    if (car == checkedCar_.Get() &&
        (options ? options->FittedIds() : std::vector<int>{}) == checkedIds_)
        return;
    Check();
}

void TuningOptionHolderController::Check() {
    // Recorded before the early return below; otherwise PerFrame would check again every frame
    // while the part is not fitted.
    checkedCar_ = GameManager::instance ? GameManager::instance->SelectedCar.Get() : nullptr;
    checkedIds_ = SelectedCarOptions() ? SelectedCarOptions()->FittedIds() : std::vector<int>{};
    // The buyable state is set first and stays when the part, the car or its options are missing;
    // only a fitted id flips these four objects.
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

void TuningOptionHolderController::InstallOption(bool isCash) {
    TuningOptionController* d = Detail();
    GameManager* gm = GameManager::instance.Get();
    TuningOptionCarManagerController* car = SelectedCarOptions();
    GarageController* garage =
        garageController ? garageController->GetComponent<GarageController>() : nullptr;
    // Without a car to fit it to, or a garage to fit it, the part must not be paid for.
    if (!d || !gm || !gm->playerData || !car || !garage) return;

    const auto* owner = car->Object().GetComponent<CarDetailController>();
    if (!owner) return;
    std::vector<garage::PartKind> fitted;
    // Entries without an option are skipped, so `fitted` can be shorter than the car's list.
    for (size_t i = 0; i < car->optiuniDeTuning.size(); ++i)
        if (const TuningOptionController* o = car->OptionAt(i))
            fitted.push_back(garage::KindOf(*o));
    // The price and the car's new list of parts reach the file in one write, or neither.
    garage::InstallResult result = garage::InstallResult::NotOwned;
    gm->SavingStep([&] {
        result =
            garage::TryInstall(*gm->playerData, owner->Id, fitted, garage::OfferOf(*d), isCash);
        if (result == garage::InstallResult::Installed) gm->SetPlayerData(gm->playerData);
    });
    // A refused purchase ends here, with nothing fitted.
    if (result != garage::InstallResult::Installed) return;
    // The card itself is not redrawn here: PerFrame calls Check once the car's fitted ids differ
    // from the recorded ones.
    garage->InstallTuningOption(d->id);
    car->SetOptionsOnCar();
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
