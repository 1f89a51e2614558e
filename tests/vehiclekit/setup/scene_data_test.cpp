// The test ground and the vehicle templates as scene data.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/VehicleFixture.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/view/DrivingCamera.h"

using namespace engine;
using namespace vehiclekit;

namespace {

// The game adds fields and operations of its own to the package's vehicle.
class TunedVehicle : public VehicleController {
public:
    // Loading this field from data sets the flag alone and leaves the torque as the file gives it.
    bool isSport = false;
    void EnableSport() {
        // The torque must be worked out before the flag flips, since the old flag picks the
        // direction. From 200 the first call gives 300 and the second brings back 200.
        engineTorque = isSport ? engineTorque / 1.5f : engineTorque * 1.5f;
        isSport = !isSport;
    }
    static void Describe(Description<TunedVehicle>& d) {
        // Describes the package's own fields and operations for this type as well; the test below
        // relies on it to load engineTorque and to find GearShiftUp on a TunedVehicle.
        DescribeVehicle(d);
        d.Field("isSport", &TunedVehicle::isSport)
            .Operation("EnableSport", &TunedVehicle::EnableSport);
    }
};
// Lets scene data create the type by the name "TunedVehicle".
DS_REGISTER_COMPONENT(TunedVehicle);

struct SceneDataTest : ::testing::Test {
    World world;
    // Refers into world, so it must stay declared after it: members are initialised in the order
    // of declaration.
    SceneLoader& loader = world.Service<SceneManager>().Loader();

    SceneDataTest() { loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data"); }

    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // usually fails next in Placed.
    void Load(const char* file) {
        SceneBuild b = LoadPackageScene(world, file);
        ASSERT_TRUE(b.Ok()) << b.error;
    }
    // Returns a reference, so there is no null to hand back for a missing vehicle. It throws
    // instead, which gtest reports as a failure of that test alone.
    VehicleController& Placed(const char* path) {
        SceneObject* o = world.Find(path);
        if (!o || !o->GetComponent<VehicleController>())
            throw std::logic_error(std::string("no vehicle at ") + path);
        return *o->GetComponent<VehicleController>();
    }
};

TEST_F(SceneDataTest, TestGroundStandsAndItsVehiclesDrive) {
    Load("scenes/testground.json");
    VehicleController& sedan = Placed("Sedan");
    ASSERT_EQ(sedan.allWheels.size(), 4u);
    for (auto& w : sedan.allWheels) {
        // Stops the test on an empty reference, because the lines below dereference all three.
        ASSERT_TRUE(w && w->wheelCollider && w->wheelModel);
        EXPECT_TRUE(w->Object().IsChildOf(sedan.Object()));
        EXPECT_TRUE(w->wheelModel->IsChildOf(sedan.Object()));
    }
    world.RunFrames(2);
    // The garage tells right-hand wheels by their model's local x.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(sedan.allWheels[i]->wheelModel->transform.localPosition.x > 0, i % 2 == 1) << i;
    EXPECT_FALSE(Placed("Parked/Taxi").canControl) << "per-instance override";
    world.RunFrames(60);
    for (const char* name : {"Sedan", "Parked/Taxi", "Parked/Sport", "Parked/Hatch",
                             "Parked/Saloon", "Parked/Suv", "Parked/Rally", "Parked/Police"}) {
        // By now 62 frames have run, so the suspension has had time to settle.
        EXPECT_NEAR(Placed(name).GetTransform().Position().y, 0, 0.06f)
            << name << " rests on the ground";
        // The up vector's y is the cosine of the tilt: 0.999 allows about 2.5 degrees.
        EXPECT_GT(Placed(name).GetTransform().Up().y, 0.999f) << name;
    }

    VehicleSceneManager& manager = VehicleSceneManager::Of(world);
    EXPECT_EQ(manager.Object().Name(), "VehicleSceneManager") << "the scene's own manager";
    // The scene hands the sedan to the player, and the keyboard drives it.
    EXPECT_EQ(manager.activePlayerVehicle.Get(), &sedan);
    EXPECT_TRUE(sedan.canControl);
    EXPECT_TRUE(sedan.engineRunning);
    // The key stays held for the whole run, as nothing releases it.
    world.Service<Input>().SetHeld(InputAction::Throttle, true);
    world.RunFrames(60 * 4);
    EXPECT_GT(sedan.speed, 40);
    EXPECT_GT(sedan.GetTransform().Position().z, 25);
    DrivingCamera* cam = world.FindComponent<DrivingCamera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(manager.activePlayerCamera.Get(), cam);
    // The sedan drives towards +Z, so a smaller z means the camera is behind it.
    EXPECT_LT(cam->GetTransform().Position().z, sedan.GetTransform().Position().z);

    // The gate is a trigger on the ignore-ray-cast layer: rays pass it either way.
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    RaycastHit hit;
    // The ray starts at z 45 and reaches z 55, 1.5 m above the ground.
    EXPECT_FALSE(physics.Raycast({0, 1.5f, 45}, {0, 0, 1}, hit, 10));
}

TEST_F(SceneDataTest, AGameVehicleTypeKeepsThePackageFields) {
    SceneBuild b = loader.LoadAdditiveText(R"({"objects": [
        {"name": "Car", "components": [ {"type": "RigidBody", "mass": 900},
          {"type": "TunedVehicle", "engineTorque": 200, "useTurbo": true, "isSport": true} ]}]})",
                                           "tuned.json");
    ASSERT_TRUE(b.Ok()) << b.error;
    auto* car = world.Find("Car")->GetComponent<TunedVehicle>();
    ASSERT_NE(car, nullptr);
    // The flag came in as true, yet the torque is still 200 and not 300: loading fills in fields
    // and does not run EnableSport.
    EXPECT_EQ(car->engineTorque, 200);
    EXPECT_TRUE(car->useTurbo);
    EXPECT_TRUE(car->isSport);
    // A lookup by the base type has to return the very same component, so code written for the
    // package's vehicle works on the game's.
    EXPECT_EQ(world.Find("Car")->GetComponent<VehicleController>(), car)
        << "found as the package's";
    SceneObject& copy = world.Copy(car->Object());
    auto* c = copy.GetComponent<TunedVehicle>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->engineTorque, 200);
    EXPECT_TRUE(c->isSport);
    // Looked up through the component's own runtime type, so it is found only if TunedVehicle's
    // description includes the package's.
    const OperationInfo* op = c->Type().FindOperation("GearShiftUp");
    ASSERT_NE(op, nullptr) << "the package's operations stay bindable";
    op->call(*c, {});
    // Gears count from 0, so one shift up from the first gives 1.
    EXPECT_EQ(c->currentGear, 1);
}

TEST_F(SceneDataTest, OddVehicleNumbersDoNotBreakTheStep) {
    // Nonsense a scene file might hold: no gears, a wheel of no size, no mass, no fuel tank.
    SceneBuild b = loader.LoadAdditiveText(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [ {"type": "BoxCollider", "size": [100, 1, 100]} ]},
        {"name": "Odd", "position": [0, 0.3, 0], "components": [ {"type": "RigidBody", "mass": 0},
          {"type": "BoxCollider", "size": [1, 0.5, 2], "center": [0, 0.8, 0]},
          {"type": "VehicleController", "gearRatios": [], "torqueCurve": [], "fuelTankCapacity": 0,
           "allWheels": ["./W"]} ],
         "children": [ {"name": "W", "position": [0, 0.4, 0], "components": [
          {"type": "WheelCollider", "radius": 0, "suspensionDistance": -1},
          {"type": "VehicleWheel", "wheelCollider": "./W", "power": true, "steer": true} ]} ]}]})",
                                           "odd.json");
    ASSERT_TRUE(b.Ok()) << b.error;
    VehicleController& odd = Placed("Odd");
    DriverInput in;
    // Full throttle and full steer on a wheel marked for both, so that the odd numbers are put to
    // use and not merely stored.
    in.throttle = 1;
    in.steer = 1;
    odd.SetInput(in);
    world.RunFrames(120);
    const Vec3 p = odd.GetTransform().Position();
    // NaN and infinity survive most later arithmetic, so a bad division in an earlier step would
    // still show here after 120 frames.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(odd.engineRPM));
    EXPECT_TRUE(std::isfinite(odd.speed));
}

TEST_F(SceneDataTest, ATemplateSpawnsAsThePlayerVehicle) {
    Load("scenes/testground.json");
    SceneObject* t = loader.Template("Sport");
    ASSERT_NE(t, nullptr);
    // The half turn about Y points the car's forward axis from +Z to -Z, which the last check
    // depends on.
    VehicleController& sport = VehicleSceneManager::Of(world).SpawnPlayerVehicle(
        *t->GetComponent<VehicleController>(), {0, 0, -30}, Euler(0, 180, 0));
    EXPECT_EQ(VehicleSceneManager::Of(world).activePlayerVehicle.Get(), &sport);
    EXPECT_TRUE(sport.canControl);
    EXPECT_TRUE(sport.engineRunning);
    EXPECT_TRUE(sport.Object().ActiveInHierarchy());
    // The copy's wheel references must lead to its own wheels, not back to the template's.
    for (auto& w : sport.allWheels) EXPECT_TRUE(w->Object().IsChildOf(sport.Object()));
    DriverInput in;
    in.throttle = 1;
    VehicleInput::Of(world).SetScriptInput(in);
    world.RunFrames(60 * 3);
    EXPECT_GT(sport.speed, 30);
    // It starts at z -30, so this asks for at least 10 m of travel.
    EXPECT_LT(sport.GetTransform().Position().z, -40) << "drives along its heading, -Z";
}

}  // namespace
