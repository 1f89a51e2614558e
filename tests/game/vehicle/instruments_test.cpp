// The in-car cluster.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DriveScreenScene.h"
#include "engine/core/Math.h"
#include "engine/ui/TextLabel.h"
#include "game/vehicle/CarUIController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSettings.h"

using namespace game;
using drivetest::FixtureWorld;
using vehiclekit::SpeedUnit;

namespace {

// Reads only the z angle of the object at the path, so any x or y tilt a needle carries stays out
// of the comparison.
float NeedleZ(FixtureWorld& f, const char* path) {
    return f.Obj(path).transform.EulerAngles().z;
}
// Needle angles come back in [0, 360); compare them as turns.
::testing::AssertionResult SameAngle(float got, float want) {
    // The difference is wrapped rather than the two angles compared directly: a needle wanted at
    // -16 reads back as 344, and the 360 between them is a whole turn that must count as zero. The
    // tolerance is a hundredth of a degree.
    if (std::abs(engine::WrapAngle(got - want)) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not " << want << " degrees";
}

}  // namespace

TEST(CarUIControllerTest, NeedlesAndLabelFollowTheVehicle) {
    struct Case {
        const char* name;
        SpeedUnit unit;
        float speed, rpm, scale;
        float wantKmh, wantRpm;
        const char* wantLabel;
    };
    const std::vector<Case> cases = {
        {"idle", SpeedUnit::KMH, 0, 800, 1, 0, -16, "0"},
        // m = 3 - (7.5 - 3) / 2 = 0.75, held at the floor of 1.
        {"200 km/h with a compressed scale", SpeedUnit::KMH, 200, 6000, 3, -200, -120, "200"},
        // Below the threshold the full scale applies.
        {"60 km/h with a compressed scale", SpeedUnit::KMH, 60, 3000, 3, -180, -60, "60"},
        // The scale above the threshold before its floor: 2 - (2 * 100 / 80 - 2) / 2 = 1.75.
        {"100 km/h tapering", SpeedUnit::KMH, 100, 3000, 2, -175, -60, "100"},
        // mph: no taper on the needle; the read-out speaks mph like the dashboard.
        {"mph", SpeedUnit::MPH, 150, 4000, 2, -186, -80, "93"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld f("drive_screen.json");
        vehiclekit::VehicleSettings::Of(f.world).speedUnit = c.unit;
        f.world.RunFrames(1);
        auto& car = f.At<vehiclekit::VehicleController>("Car");
        auto& ui = f.At<CarUIController>("Car");
        EXPECT_FALSE(car.useDamage);  // switched off at the first frame
        ui.speedIndexMultiplication = c.scale;
        car.speed = c.speed;
        car.engineRPM = c.rpm;
        car.fuelTank = 30;
        car.fuelTankCapacity = 60;
        car.engineHeat = 55;
        ui.Refresh();
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Kmh"), c.wantKmh));
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Rpm"), c.wantRpm));
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Fuel"), -135));
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Water"), -135));
        EXPECT_EQ(f.At<engine::TextLabel>("Car/Cluster/Speed").text, c.wantLabel);
    }
}

TEST(CarUIControllerTest, NeedlesKeepTheirOwnTiltAndTheTurboNeedsATurbo) {
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& car = f.At<vehiclekit::VehicleController>("Car");
    auto& ui = f.At<CarUIController>("Car");
    car.engineRPM = 1000;
    car.turboBoost = 15;
    // The boost is already 15 here, so a turbo needle that ignored this flag would turn to 135
    // instead of resting at 0.
    car.useTurbo = false;
    ui.Refresh();
    const engine::Vec3 rpm = f.Obj("Car/Cluster/Rpm").transform.EulerAngles();
    // The needle object is tilted by 10 and 20 degrees in the scene. Refresh has to replace z
    // alone; writing a plain z rotation would flatten the needle against the dial.
    EXPECT_NEAR(rpm.x, 10, 1e-2);
    EXPECT_NEAR(rpm.y, 20, 1e-2);
    EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Turbo"), 0));
    car.useTurbo = true;
    ui.Refresh();
    // Positive, unlike the others: 15 / 30 of 270 degrees.
    EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Turbo"), 135));
    // An empty tank capacity leaves the fuel needle where it was instead of a NaN angle.
    car.fuelTank = 10;
    car.fuelTankCapacity = 0;
    const float before = NeedleZ(f, "Car/Cluster/Fuel");
    ui.Refresh();
    // An exact comparison is enough to catch a NaN as well, since NaN is not equal even to itself.
    EXPECT_EQ(NeedleZ(f, "Car/Cluster/Fuel"), before);
}

TEST(CarUIControllerTest, FuelNeedleStaysOnItsDial) {
    struct Case {
        float fuel, capacity, want;
    };
    const Case cases[] = {
        {40, 40, -270},  {10, 40, -67.5f}, {0, 40, 0},
        {100, 40, -270},  // more than the tank holds reads full, not a turn and a half
        {-5, 40, 0},
    };
    FixtureWorld f("drive_screen.json");
    f.world.RunFrames(1);
    auto& car = f.At<vehiclekit::VehicleController>("Car");
    auto& ui = f.At<CarUIController>("Car");
    for (const Case& c : cases) {
        car.fuelTank = c.fuel;
        car.fuelTankCapacity = c.capacity;
        ui.Refresh();
        EXPECT_NEAR(ui.FuelNeedleRotation(), -c.want, 1e-3) << c.fuel << " of " << c.capacity;
        EXPECT_TRUE(SameAngle(NeedleZ(f, "Car/Cluster/Fuel"), c.want)) << c.fuel;
    }
}
