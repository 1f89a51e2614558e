#pragma once
// The garage's rules over the profile: buying a car with its cooldown, fitting a tuning part,
// and collecting a daily box. Each changes the profile only when it succeeds; the components
// call them inside one saving step, so an action reaches the file whole or not at all.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Clock.h"
#include "game/profile/PlayerData.h"

namespace game {
class TuningOptionController;
}

namespace game::garage {

struct CarOffer {
    int32_t id = 0;
    int32_t price = 0;    // in cash
    int32_t priceDp = 0;  // in drag points
};

enum class BuyResult { Bought, NotEnoughMoney, AlreadyOwned, NoSuchCurrency };

inline constexpr float kCashFuel = 100;
inline constexpr float kDragPointsFuel = 15;

// Buys `car` with cash (0) or drag points (1): the car with its starting fuel, the price and a
// cooldown of `cooldownHours` from `now`, or nothing at all.
BuyResult TryBuy(PlayerData& p, const CarOffer& car, int currencyIndex, engine::DateTime now,
                 int cooldownHours);

const OwnedCar* FindOwned(const PlayerData& p, int32_t carId);
OwnedCar* FindOwned(PlayerData& p, int32_t carId);
// The end of the car's last cooldown, if it ever had one.
std::optional<engine::DateTime> CooldownEnd(const PlayerData& p, int32_t carId);
bool CoolingDown(const PlayerData& p, int32_t carId, engine::DateTime now);

// What the fitting rules need to know of a part.
struct PartKind {
    int32_t id = 0;
    bool chipTuning = false;  // one remap at a time
    bool suspension = false;  // one suspension at a time
};

// The fitted list after `part` is fitted: a remap replaces the remap, a suspension the
// suspension, the part itself moves to the end; every other part stays.
std::vector<PartKind> FitPart(std::span<const PartKind> fitted, const PartKind& part);

struct PartOffer {
    PartKind kind;
    float priceCash = 200;
    float priceDp = 40;
};

// What the fitting rules and the price rules need of a part object.
PartKind KindOf(const TuningOptionController& part);
PartOffer OfferOf(const TuningOptionController& part);

enum class InstallResult { Installed, NotOwned, AlreadyFitted, NotEnoughMoney };

// Fits `part` to the owned car `carId`, whose fitted parts are `fitted`: takes the whole part of
// the price (a balance equal to it is not enough) and saves the new list of ids on the car's
// record. A part already fitted is never sold again.
InstallResult TryInstall(PlayerData& p, int32_t carId, std::span<const PartKind> fitted,
                         const PartOffer& part, bool isCash);

// Marks the box of `dayNumber` collected. False for a day still to come. The last collected
// day only moves on: collecting an earlier box after a later one must not open the later again.
bool CollectDay(PlayerData& p, int dayNumber);

}  // namespace game::garage
