// The garage's rules on a bare profile: what a purchase, a fitted part and a collected day do,
// and what each refuses without changing anything.
#include <gtest/gtest.h>

#include "game/frontend/GarageRules.h"

using namespace game;
using namespace game::garage;

namespace {

// Runs the purchase, fitting and day rules directly on a PlayerData, with no world or scene. Each
// case takes a fresh profile from Owning, calls one rule and checks both the returned result and
// what the profile holds afterwards, since a refusal must leave it as it was. The current time is
// passed in, so a fixed instant makes the cooldown checks repeatable.
const engine::DateTime kNow{639000000000000000, engine::DateKind::Local};

// Owns car 1 with part 9 saved on it, and has played 3 days. Equal arguments give equal profiles,
// which lets a test compare a whole profile with an untouched one.
PlayerData Owning(int cash, int dragPoints) {
    PlayerData p;
    p.cash = cash;
    p.dragPoints = dragPoints;
    p.daysPlayed = 3;
    p.OwnedCars = std::vector<OwnedCar>{OwnedCar{1, std::vector<int32_t>{9}, 0, 50}};
    return p;
}

}  // namespace

TEST(GarageRules, ABuyTakesCarPriceAndCooldownTogetherOrNothing) {
    struct Case {
        const char* what;
        int carId, currency;
        BuyResult result;
        int cashLeft, dragLeft;
        float fuel;
    };
    // The offer costs 1000 cash or 100 drag points, exactly what the profile has, so a balance
    // equal to the price is enough. The two currencies also give different fuel: 100 for cash, 15
    // for drag points. Fuel is not compared for the refused rows.
    const Case cases[] = {
        {"cash, the balance just enough", 2, 0, BuyResult::Bought, 0, 100, 100},
        {"drag points", 2, 1, BuyResult::Bought, 1000, 0, 15},
        {"an owned car is not sold again", 1, 0, BuyResult::AlreadyOwned, 1000, 100, 0},
        {"no such currency", 2, 2, BuyResult::NoSuchCurrency, 1000, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData p = Owning(1000, 100);
        EXPECT_EQ(TryBuy(p, {c.carId, 1000, 100}, c.currency, kNow, 4), c.result);
        EXPECT_EQ(p.cash, c.cashLeft);
        EXPECT_EQ(p.dragPoints, c.dragLeft);
        const bool bought = c.result == BuyResult::Bought;
        EXPECT_EQ(p.OwnedCars->size(), bought ? 2u : 1u);
        EXPECT_EQ(CoolingDown(p, c.carId, kNow), bought);
        if (!bought) continue;
        EXPECT_EQ(p.OwnedCars->back().FuelAmount, c.fuel);
        // At exactly four hours the cooldown is already over.
        EXPECT_FALSE(CoolingDown(p, c.carId, kNow.AddSeconds(4 * 3600.0)));
    }
    PlayerData poor = Owning(999, 100);
    // One short of the price; the comparison with a new profile covers every compared field, not
    // just the money.
    EXPECT_EQ(TryBuy(poor, {2, 1000, 100}, 0, kNow, 4), BuyResult::NotEnoughMoney);
    EXPECT_EQ(poor, Owning(999, 100));
}

TEST(GarageRules, AnInstallChargesAndSavesTheNewListOrChangesNothing) {
    const PartKind remap{5, true, false}, engine{9, false, false}, newRemap{12, true, false};
    // The fitted parts are passed in apart from the saved ids, and the new list is built from
    // them: 5 and 9 fitted, remap 12 pushes out remap 5, and 9, 12 is saved.
    const std::vector<PartKind> fitted{remap, engine};
    struct Case {
        const char* what;
        int carId;
        PartOffer part;
        InstallResult result;
        std::vector<int32_t> saved;
    };
    const Case cases[] = {
        {"a new remap replaces the old",
         1,
         {newRemap, 199.9f, 40},
         InstallResult::Installed,
         {9, 12}},
        {"a fitted part", 1, {engine, 100, 40}, InstallResult::AlreadyFitted, {9}},
        {"a car not owned", 2, {newRemap, 100, 40}, InstallResult::NotOwned, {9}},
        {"the balance only equal to the price",
         1,
         {newRemap, 1000, 40},
         InstallResult::NotEnoughMoney,
         {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData p = Owning(1000, 100);
        EXPECT_EQ(TryInstall(p, c.carId, fitted, c.part, true), c.result);
        // A price of 199.9 is charged as 199, the fraction dropped. Unlike a car purchase, a part
        // priced at exactly the balance is refused.
        EXPECT_EQ(p.cash, c.result == InstallResult::Installed ? 1000 - 199 : 1000);
        EXPECT_EQ(p.OwnedCars->front().IdOptiuniDeTuning, c.saved);
    }
}

TEST(GarageRules, TheLastCollectedDayNeverMovesBack) {
    PlayerData p = Owning(0, 0);
    EXPECT_FALSE(CollectDay(p, 4)) << "a day still to come";
    // Days up to the 3 played can be collected in any order and each succeeds, but after 3 the
    // later 1 and 2 leave the stored day at 3.
    for (int day : {3, 1, 2}) EXPECT_TRUE(CollectDay(p, day));
    EXPECT_EQ(p.dayUntilCollected, 3);
}
