/*
 * Applies purchases, part installations and daily box collection directly to the player's profile,
 * and answers ownership and cooldown queries from it. The changing functions run their refusal
 * checks before the first write, so a refused call leaves the profile as it was. Buying adds the
 * owned record that a later installation looks up and writes part ids into.
 */
#include "game/frontend/GarageRules.h"

#include <algorithm>
#include <cmath>

#include "game/core/PointsManager.h"
#include "game/vehicle/TuningOptionController.h"

namespace game::garage {

const OwnedCar* FindOwned(const PlayerData& p, int32_t carId) {
    if (!p.OwnedCars) return nullptr;
    for (const OwnedCar& c : *p.OwnedCars)
        if (c.Id == carId) return &c;
    return nullptr;
}

OwnedCar* FindOwned(PlayerData& p, int32_t carId) {
    // The cast to const picks the other overload; without it this would call itself forever.
    return const_cast<OwnedCar*>(FindOwned(static_cast<const PlayerData&>(p), carId));
}

BuyResult TryBuy(PlayerData& p, const CarOffer& car, int currencyIndex, engine::DateTime now,
                 int cooldownHours) {
    if (currencyIndex != 0 && currencyIndex != 1) return BuyResult::NoSuchCurrency;
    const bool cash = currencyIndex == 0;
    const int32_t price = cash ? car.price : car.priceDp;
    // A balance equal to the price is enough here, and an owner short of money gets
    // NotEnoughMoney, not AlreadyOwned.
    if ((cash ? p.cash : p.dragPoints) < price) return BuyResult::NotEnoughMoney;
    // A second record of the same car would be a second car bought for nothing.
    if (FindOwned(p, car.id)) return BuyResult::AlreadyOwned;
    if (!p.OwnedCars) p.OwnedCars.emplace();
    // Growing the vector may move its records, so pointers from an earlier FindOwned must not be
    // used afterwards.
    p.OwnedCars->push_back(
        OwnedCar{car.id, std::vector<int32_t>{}, 0, cash ? kCashFuel : kDragPointsFuel});
    Debit(p, price, cash ? Currency::Cash : Currency::DragPoints);
    if (!p.cooldownCars) p.cooldownCars.emplace();
    p.cooldownCars->push_back(
        CooldownCar{car.id, now.AddSeconds(static_cast<double>(cooldownHours) * 3600.0)});
    return BuyResult::Bought;
}

std::optional<engine::DateTime> CooldownEnd(const PlayerData& p, int32_t carId) {
    std::optional<engine::DateTime> last;
    if (p.cooldownCars)
        for (const CooldownCar& c : *p.cooldownCars)
            if (c.CarId == carId) last = c.date;  // the last record wins
    return last;
}

bool CoolingDown(const PlayerData& p, int32_t carId, engine::DateTime now) {
    std::optional<engine::DateTime> end = CooldownEnd(p, carId);
    // The comparison is strict: at the exact end tick the car is ready.
    return end && end->ticks > now.ticks;
}

PartKind KindOf(const TuningOptionController& part) {
    using Cat = TuningOptionController::CategorieTuningOption;
    return {part.id, part.catTuningOption == Cat::ChipTuning, part.IsSuspension()};
}

PartOffer OfferOf(const TuningOptionController& part) {
    return {KindOf(part), part.priceCash, part.priceDragPoints};
}

std::vector<PartKind> FitPart(std::span<const PartKind> fitted, const PartKind& part) {
    std::vector<PartKind> out;
    for (const PartKind& f : fitted) {
        if (f.id == part.id) continue;
        // With remap 3, suspension 5 and part 7 fitted, adding remap 9 drops 3 and gives 5, 7, 9.
        if (part.chipTuning ? f.chipTuning : part.suspension && f.suspension) continue;
        out.push_back(f);
    }
    out.push_back(part);
    return out;
}

InstallResult TryInstall(PlayerData& p, int32_t carId, std::span<const PartKind> fitted,
                         const PartOffer& part, bool isCash) {
    OwnedCar* car = FindOwned(p, carId);
    // Parts are saved with the owned car: for a car the player does not own the money would go
    // and nothing would be kept.
    if (!car) return InstallResult::NotOwned;
    const auto isThis = [&](int32_t id) { return id == part.kind.id; };
    if (std::ranges::any_of(fitted, [&](const PartKind& f) { return isThis(f.id); }) ||
        (car->IdOptiuniDeTuning && std::ranges::any_of(*car->IdOptiuniDeTuning, isThis)))
        return InstallResult::AlreadyFitted;
    // Whole units only: 99.9 costs 99.
    const int32_t cost = RewardToInt(isCash ? part.priceCash : part.priceDp);
    // A price of 40.5 costs 40, so a balance of 40 is refused and 41 leaves 1.
    if ((isCash ? p.cash : p.dragPoints) <= cost) return InstallResult::NotEnoughMoney;
    Debit(p, cost, isCash ? Currency::Cash : Currency::DragPoints);
    std::vector<int32_t> ids;
    // The saved list is rebuilt from `fitted`, not from the old record, so the caller must pass
    // every part to be kept.
    for (const PartKind& f : FitPart(fitted, part.kind)) ids.push_back(f.id);
    car->IdOptiuniDeTuning = std::move(ids);
    return InstallResult::Installed;
}

bool CollectDay(PlayerData& p, int dayNumber) {
    if (dayNumber > p.daysPlayed) return false;
    // With 4 stored, collecting day 2 succeeds and leaves 4.
    p.dayUntilCollected = std::max(p.dayUntilCollected, dayNumber);
    return true;
}

}  // namespace game::garage
