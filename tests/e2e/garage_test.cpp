// The garage through the drivingschool program: buying with enough and with too little cash, and
// a bought vehicle that is still cooling down, from profiles prepared with the profile tool.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Clock.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Scratch;
using e2e::Write;

// One test's folder and the steps taken on it. Scratch() is called once, when the object is made,
// so all the steps share that folder. PrepareProfile must come before Play, and ShowProfile after
// it reads what the run left in the profile.
struct GarageRun {
    fs::path dir = Scratch();
    // Play passes only the folder of this path, so the file name has to be the one the program
    // itself looks for there.
    fs::path Profile() const { return dir / "profile" / "RT4418pd.txt"; }

    // ASSERT_EQ needs a function that returns void and leaves only that function. After a failed
    // write the calling test carries on, already marked as failed.
    void PrepareProfile(const std::string& json) {
        Result r = RunProgram("profile write " + Profile().string() + " " +
                              Write(dir / "profile.json", json).string());
        ASSERT_EQ(r.code, 0) << r.output;
    }
    Result Play(const std::string& script) {
        return RunProgram("--headless --data-dir " + (dir / "profile").string() + " --scene " +
                          std::string(DS_SOURCE_DIR) +
                          "/tests/e2e/fixtures/garage_menu.json --script " +
                          Write(dir / "script.txt", script).string());
    }
    std::string ShowProfile() { return RunProgram("profile show " + Profile().string()).output; }
};

// The catalogue's second driving-school vehicle costs 12000 cash.
const char* kBuyTheSedan = R"(clock advance 0
frames 2
press GarageCanvas/Next
expect text GarageCanvas/Buy/PriceCash "12000$"
expect active GarageCanvas/Buy true
expect active GarageCanvas/Owned false
press GarageCanvas/Buy/BuyCash
frames 1
)";

}  // namespace

TEST(GarageScripts, BuyingWithEnoughCashStartsTheCooldown) {
    GarageRun run;
    // The cash equals the price exactly, which tests the edge of the rule: 12000 - 12000 leaves 0,
    // and the purchase must still go through.
    run.PrepareProfile(
        R"({"cash": 12000, "races": 2, "OwnedCars": [{"Id": 1, "FuelAmount": 100}], "cooldownCars": []})");
    // kBuyTheSedan ends with a newline, so the lines added here follow as commands of their own.
    // The timer starts at four full hours, 14400 seconds; one second later 14399 are left, shown
    // as 3h:59m:59s.
    Result r = run.Play(std::string(kBuyTheSedan) + R"(expect text GarageCanvas/TopBar/Cash "0$"
expect text GarageCanvas/TopBar/Cars "Cars: 2"
expect active GarageCanvas/Cooldown true
expect text GarageCanvas/Cooldown/Timer "4h:0m:0s"
expect active GarageCanvas/Owned false
expect active GarageCanvas/Buy false
clock advance 1
frames 1
expect text GarageCanvas/Cooldown/Timer "3h:59m:59s"
)");
    ASSERT_EQ(r.code, 0) << r.output;
    std::string saved = run.ShowProfile();
    EXPECT_NE(saved.find(R"("cash": 0,)"), std::string::npos) << saved;
    // Owned vehicles are listed under "Id" and cooling ones under "CarId", so this match proves
    // that the cooldown itself was saved.
    EXPECT_NE(saved.find(R"("CarId": 2)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("FuelAmount": 100.0)"), std::string::npos) << saved;
}

TEST(GarageScripts, TooLittleCashRaisesTheNotice) {
    GarageRun run;
    // One unit short of the price of 12000, the closest amount that must be refused. Cash and
    // vehicle count then have to stay as they were.
    run.PrepareProfile(
        R"({"cash": 11999, "races": 2, "OwnedCars": [{"Id": 1, "FuelAmount": 100}], "cooldownCars": []})");
    Result r = run.Play(std::string(kBuyTheSedan) + R"(expect active NotEnoughMoney true
expect text NotEnoughMoney/Panel/Text "Not enough money"
expect text GarageCanvas/TopBar/Cash "11999$"
expect text GarageCanvas/TopBar/Cars "Cars: 1"
expect active GarageCanvas/Buy true
expect active GarageCanvas/Cooldown false
)");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(run.ShowProfile().find(R"("cash": 11999,)"), std::string::npos);
}

TEST(GarageScripts, ABoughtVehicleCoolingDownHidesBothControlSetsUntilItIsReady) {
    GarageRun run;
    // The profile's cooldown ends two hours from now, in local time as the game writes it.
    const int64_t until = engine::Clock().NowLocal().AddSeconds(2 * 3600).ticks;
    run.PrepareProfile(
        R"({"cash": 500, "races": 2, "OwnedCars": [{"Id": 1, "FuelAmount": 100}, {"Id": 2, "FuelAmount": 100}],
        "cooldownCars": [{"CarId": 2, "date": {"ticks": )" +
        std::to_string(until) + R"(, "kind": "Local"}}]})");
    // The first vehicle shows its Owned controls; Next moves to the second, which is owned but
    // cooling. The timer's text is not checked, because it depends on how long the program took to
    // start. Advancing 7230 seconds passes the 7200 of the cooldown with 30 to spare.
    Result r = run.Play(R"(clock advance 0
frames 2
expect active GarageCanvas/Owned true
press GarageCanvas/Next
frames 1
expect active GarageCanvas/Cooldown true
expect active GarageCanvas/Owned false
expect active GarageCanvas/Buy false
clock advance 7230
frames 1
expect active GarageCanvas/Cooldown false
expect active GarageCanvas/Owned true
expect active GarageCanvas/Buy false
)");
    ASSERT_EQ(r.code, 0) << r.output;
}
