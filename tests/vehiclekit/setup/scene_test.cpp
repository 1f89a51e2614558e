// The player's vehicle in a scene: trigger zones on the road, spawning copies, the autopilot,
// the camera, the instruments and the on-screen controls, settings and the garage services.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Text.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "vehiclekit/VehicleFixture.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/MobileControls.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/ChangeableWheels.h"
#include "vehiclekit/setup/Customization.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/view/Dashboard.h"
#include "vehiclekit/view/DrivingCamera.h"
#include "vehiclekit/view/VehicleAudio.h"

using namespace engine;
using namespace vehiclekit;

namespace {

// Puts a sedan into small scenes and checks what surrounds the driving: trigger zones, spawned
// copies, the autopilot, the camera, the dashboard, on-screen controls, settings, wheel changes
// and sounds. ZoneLog counts the trigger callbacks that reach its object. Tests of the player's
// controls follow one order: place the car, clear the input set on it directly, since that
// outranks the player's, register it with the scene manager, then set keys or controls and let
// frames run. The world carries the state between these parts, so an assertion often depends on
// the steps before it.
class ZoneLog : public Behaviour {
public:
    int enters = 0, stays = 0, leaves = 0;
    void TriggerEnter(Collider&) override { ++enters; }
    void TriggerStay(Collider&) override { ++stays; }
    void TriggerLeave(Collider&) override { ++leaves; }
};

struct SceneTest : VehicleFixture {
    // Builds a box that reports overlaps without blocking. The position is its centre and the size
    // its full extent: {0, 1, 30} with {8, 3, 4} covers z 28 to 32 and heights -0.5 to 2.5, so it
    // reaches below the ground's surface and a car's body cannot pass under it.
    SceneObject& Zone(Vec3 at, Vec3 size) {
        SceneObject& z = world.CreateObject("Zone");
        z.transform.localPosition = at;
        BoxCollider& b = z.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = true;
        return z;
    }
};

TEST_F(SceneTest, DrivingThroughABoxTriggerEntersOnceStaysEachStepAndLeavesOnce) {
    SceneObject& zone = Zone({0, 1, 30}, {8, 3, 4});
    ZoneLog& log = zone.AddComponent<ZoneLog>();
    Sedan();
    // A second log on the car shows that both sides of the overlap are told, not just the zone.
    ZoneLog& carLog = car->Object().AddComponent<ZoneLog>();
    int inside = 0;
    // The callback counts the steps that end with the car inside. The first of them is the step of
    // the enter, which brings no stay, hence the minus one below: 20 steps inside make one enter
    // and 19 stays.
    Drive(Throttle(0.5f), 12, [&] {
        if (log.enters == 1 && log.leaves == 0) ++inside;
    });
    EXPECT_EQ(log.enters, 1);
    EXPECT_EQ(log.leaves, 1);
    EXPECT_EQ(log.stays, inside - 1) << "a stay on every step after the enter";
    EXPECT_GT(log.stays, 5);
    EXPECT_EQ(carLog.enters, 1);
    EXPECT_EQ(carLog.leaves, 1);
    EXPECT_GT(Pos().z, 40) << "the trigger blocked nothing";
}

TEST_F(SceneTest, ACarDeactivatedInsideATriggerLeavesOnce) {
    SceneObject& zone = Zone({0, 1, 0}, {10, 3, 10});
    ZoneLog& log = zone.AddComponent<ZoneLog>();
    Sedan();
    // The zone surrounds the starting place, and the car has already run long enough in Sedan() to
    // enter and collect stays.
    EXPECT_EQ(log.enters, 1);
    EXPECT_GT(log.stays, 10);
    car->Object().SetActive(false);
    // No frame has run since the car was switched off, so the leave must come from the
    // deactivation itself.
    EXPECT_EQ(log.leaves, 1);
    // Kept to show that the next second adds neither a stay nor a second leave.
    const int stays = log.stays;
    Seconds(1);
    EXPECT_EQ(log.leaves, 1);
    EXPECT_EQ(log.stays, stays);
}

TEST_F(SceneTest, ASpawnedCopyIsTheControllablePlayerVehicleWithItsEngineRunning) {
    VehicleController& original = PlaceVehicle(world);
    original.Object().SetActive(false);  // templates wait inactive, as the level leaves them
    // The original gets the opposite of what a driven car needs: no engine, no control, a body
    // that is not simulated. The spawn has to set each of these on the copy, and the checks below
    // show that it leaves the original as it was.
    original.engineRunning = false;
    original.canControl = false;
    BodyOf(original).isKinematic = true;  // as the garage shows it: standing, not simulated
    VehicleSceneManager& manager = VehicleSceneManager::Of(world);
    // A quarter turn about Y points the car's forward axis from +Z to +X.
    VehicleController& spawned = manager.SpawnPlayerVehicle(original, {20, 0, 5}, Euler(0, 90, 0));
    EXPECT_NE(&spawned, &original);
    EXPECT_EQ(manager.activePlayerVehicle.Get(), &spawned);
    EXPECT_TRUE(spawned.canControl);
    EXPECT_TRUE(spawned.engineRunning);
    EXPECT_TRUE(spawned.Object().ActiveInHierarchy());
    EXPECT_FALSE(original.Object().ActiveInHierarchy());
    EXPECT_TRUE(ApproxEqual(spawned.GetTransform().Position(), {20, 0, 5}, 1e-4f));
    EXPECT_FALSE(BodyOf(spawned).isKinematic) << "the copy is simulated, so it can be driven";
    EXPECT_TRUE(BodyOf(original).isKinematic);
    ASSERT_EQ(spawned.allWheels.size(), 4u);
    // A copied reference that still led to the original's wheels would leave the new car driving
    // wheels of an inactive object.
    for (auto& w : spawned.allWheels) EXPECT_TRUE(w->Object().IsChildOf(spawned.Object()));

    // The player's controls now drive it, along its heading (+X).
    DriverInput in;
    in.throttle = 1;
    VehicleInput::Of(world).SetScriptInput(in);
    Seconds(3);
    EXPECT_GT(spawned.speed, 20);
    // It started at x 20, so this is at least 10 m along its heading; the next line limits the
    // sideways drift to half a metre.
    EXPECT_GT(spawned.GetTransform().Position().x, 30);
    EXPECT_NEAR(spawned.GetTransform().Position().z, 5, 0.5f);
    EXPECT_TRUE(ApproxEqual(original.GetTransform().Position(), {0, 0, 0}));

    // Without control the player's input does nothing.
    manager.SetPlayerControl(false);
    // The script input still holds full throttle. Only the permission has changed, so a throttle
    // of 0 shows that the input is held back and not just absent.
    Seconds(3);
    EXPECT_EQ(spawned.input.throttle, 0);
}

TEST_F(SceneTest, OnlyThePlayerVehicleHearsThePlayer) {
    Sedan();
    // Input set on the car directly would outrank the keyboard and hide what this test looks at.
    car->ClearInput();
    // Stands 10 m to the side and is never registered, so the same keyboard throttle must pass it
    // by.
    VehicleController& other = PlaceVehicle(world, {}, {10, 0, 0});
    VehicleSceneManager::Of(world).RegisterPlayerVehicle(*car);
    VehicleInput::Of(world).keyboard.throttle = 1;
    Seconds(2);
    EXPECT_GT(car->speed, 10);
    EXPECT_LT(other.speed, 0.5f);
}

TEST_F(SceneTest, AutopilotStopsWithinHalfAMetreOfItsTarget) {
    // Straight ahead, to the right, to the left, and a near one with little room to line up.
    const Vec3 targets[] = {{0, 0, 30}, {12, 0, 25}, {-15, 0, 18}, {3, 0, 8}};
    for (Vec3 target : targets) {
        // A fresh rig for each target, so that every run begins from the same place and heading,
        // at rest.
        VehicleRig f;
        f.Sedan();
        f.car->ClearInput();
        Autopilot& pilot = f.car->Object().AddComponent<Autopilot>();
        pilot.DriveTo(target);
        // At most 3000 frames of 0.02 s, a minute of driving. Arriving does not end the loop by
        // itself: the car must have nearly stopped as well, so that the gap is not measured while
        // it still rolls.
        for (int i = 0; i < 60 * 50 && !(pilot.Arrived() && f.car->speed < 0.1f); ++i)
            f.world.Frame(0.02);
        // One more second, in which the car must not creep away from the target.
        f.Seconds(1);
        Vec3 gap = f.Pos() - target;
        // Only the distance along the ground counts; the height at which the car rests is no error
        // of the autopilot.
        gap.y = 0;
        EXPECT_TRUE(pilot.Arrived()) << target.x << "," << target.z;
        EXPECT_LT(glm::length(gap), 0.5f) << target.x << "," << target.z;
        EXPECT_LT(f.car->speed, 0.2f);
        EXPECT_FALSE(f.car->reverse) << "holding the brake must not back it up";
        EXPECT_GT(f.UpY(), 0.99f);
    }
}

TEST_F(SceneTest, AutopilotFollowsWaypointsAndStopsAtTheLast) {
    Sedan();
    car->ClearInput();
    std::vector<Vec3> points = {{0, 0, 25}, {15, 0, 45}, {35, 0, 50}};
    Autopilot& pilot = car->Object().AddComponent<Autopilot>();
    for (Vec3 p : points) {
        SceneObject& w = world.CreateObject("Waypoint");
        w.transform.localPosition = p;
        pilot.waypoints.emplace_back(&w);
    }
    // Called once the list is complete, so the route has all three points from the start.
    pilot.FollowWaypoints();
    // Starts far above any real distance, so the first frame replaces it.
    std::vector<float> closest(points.size(), 1e9f);
    for (int i = 0; i < 60 * 50 && !pilot.Arrived(); ++i) {
        world.Frame(0.02);
        for (size_t k = 0; k < points.size(); ++k) {
            Vec3 d = Pos() - points[k];
            d.y = 0;
            // Keeps the nearest pass to each point, because the car drives on past the first two
            // and its final position says nothing about them.
            closest[k] = std::min(closest[k], glm::length(d));
        }
    }
    Seconds(2);
    EXPECT_TRUE(pilot.Arrived());
    // A point on the way only has to be passed within the waypoint radius, with half a metre to
    // spare. The last one is held to half a metre from where the car stands.
    EXPECT_LT(closest[0], pilot.waypointRadius + 0.5f);
    EXPECT_LT(closest[1], pilot.waypointRadius + 0.5f);
    Vec3 gap = Pos() - points.back();
    gap.y = 0;
    EXPECT_LT(glm::length(gap), 0.5f);
    // Released, it hands the wheel back.
    pilot.Release();
    car->SetInput(Throttle(1));
    Seconds(1);
    EXPECT_GT(car->speed, 5);
}

TEST_F(SceneTest, CameraCyclesItsModesAndFollowsThePlayerVehicle) {
    Sedan();
    car->ClearInput();
    VehicleSceneManager& manager = VehicleSceneManager::Of(world);
    DrivingCamera& cam = world.CreateObject("Camera").AddComponent<DrivingCamera>();
    // No frame has run yet, so the camera must make itself known to the manager as it is added.
    EXPECT_EQ(manager.activePlayerCamera.Get(), &cam);
    manager.RegisterPlayerVehicle(*car);
    Seconds(0.1f);
    const Transform& t = cam.GetTransform();
    // The car faces +Z, so the view has to be at least 3 m back along z.
    EXPECT_LT(t.Position().z, Pos().z - 3) << "chase view sits behind";
    EXPECT_GT(t.Position().y, 1);

    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        cam.ChangeCamera();
        modes.push_back(cam.ModeIndex());
    }
    // There are three modes and the index wraps from 2 to 0. Four changes end in mode 1, the
    // first-person view that the next check needs; another number of changes here would break it.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0, 1}));
    Seconds(0.1f);
    // The offset is in the car's own space, so it is carried through the car's transform before
    // comparing.
    EXPECT_TRUE(ApproxEqual(t.Position(),
                            car->GetTransform().TransformPoint(car->firstPersonOffset), 1e-3f))
        << "first person rides in the cabin";

    // Chase view glides after the car instead of jumping.
    cam.SetMode(CameraMode::Chase);
    // Puts the view straight at its chase position. Without it the glide would start from the
    // cabin and the measured lag would include the way back from there.
    cam.SnapToTarget();
    VehicleInput::Of(world).keyboard.throttle = 1;
    Seconds(3);
    const float behind = Pos().z - t.Position().z;
    EXPECT_GT(behind, cam.chaseDistance) << "lags behind while accelerating";
    // The upper bound catches a view that loses the car instead of trailing it.
    EXPECT_LT(behind, cam.chaseDistance * 3);
}

// Checks the chase view twice for each wall: first where it settles with the car standing still,
// then on every step while the car backs towards the wall. The second part matters because a view
// that rests in a good place can still cut through the wall on its way from behind the car to
// above it.
TEST(DrivingCameraTest, ChaseViewIsPulledInRatherThanSitInAWall) {
    struct Case {
        const char* name;
        float wallFace;  // z of the wall's face towards the car; 0: no wall
        float wantZ;     // where the view settles, from the car at the origin
        float wantUp;    // and how high above it
    };
    const Case cases[] = {
        {"open road", 0, -6, 2},
        {"a wall 5 m behind", -5, -4.5f, 1.75f},  // held one collision radius off it
        {"a wall 10 m behind", -10, -6, 2},
        // Too close to see the car from behind: over the roof, backed off half the distance.
        {"backed up to a wall", -2.8f, -3.04f, 7.08f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleRig rig;
        if (c.wallFace != 0) {
            SceneObject& wall = rig.world.CreateObject("Wall");
            // The wall is 0.4 m thick, so its centre lies 0.2 m behind the face: a face at -5 puts
            // the centre at -5.2 and the back at -5.4. Centred at height 3 and 6 m tall, it stands
            // on the ground.
            wall.transform.localPosition = {0, 3, c.wallFace - 0.2f};
            wall.AddComponent<BoxCollider>().size = {30, 6, 0.4f};
        }
        rig.Sedan();
        DrivingCamera& cam = rig.world.CreateObject("Camera").AddComponent<DrivingCamera>();
        VehicleSceneManager::Of(rig.world).RegisterPlayerVehicle(*rig.car);
        cam.SnapToTarget();
        rig.Seconds(0.5f);
        const Vec3 at = cam.GetTransform().Position();
        EXPECT_NEAR(at.z, rig.Pos().z + c.wantZ, 0.1f);
        EXPECT_NEAR(at.y, rig.Pos().y + c.wantUp, 0.1f);
        // Without a wall there is nothing to back into.
        if (c.wallFace == 0) continue;
        // Reversing into the wall: the view keeps out of it (in front of it or above it) all
        // the way.
        float nearest = 1e9f, closest = 1e9f;
        rig.Drive(VehicleRig::Brake(true), 6, [&] {
            const Vec3 p = cam.GetTransform().Position();
            // Distance from the view to the wall along z, and 0 within its thickness. With the
            // face at -5, a view at -4.5 gives 0.5, one at -5.2 gives 0 and one at -6, behind the
            // wall, gives 0.6.
            const float dz = std::max({0.0f, p.z - c.wallFace, c.wallFace - 0.4f - p.z});
            // Adds the height above the wall's 6 m top, so a view directly over the wall counts as
            // clear by that height. The sideways direction is left out, as the wall is 30 m wide
            // and the car backs up straight.
            nearest = std::min(nearest, std::hypot(dz, std::max(0.0f, p.y - 6)));
            // Measured from the car's origin and not from its body, hence the larger limit below.
            closest = std::min(closest, glm::length(p - rig.Pos()));
        });
        // Makes sure the drive really brought the car to the wall; otherwise the two distances
        // would prove nothing.
        EXPECT_LT(rig.Pos().z, c.wallFace + 3) << "the car reached the wall";
        EXPECT_GT(nearest, 0.3f) << "the near clipping plane stays out of the wall";
        EXPECT_GT(closest, 2.8f) << "and the view out of the car's body";
    }
}

TEST_F(SceneTest, DashboardShowsThePlayerVehicleInTheSettingsUnit) {
    Sedan();
    car->ClearInput();
    VehicleSceneManager::Of(world).RegisterPlayerVehicle(*car);
    SceneObject& ui = world.CreateObject("Dashboard");
    Dashboard& dash = ui.AddComponent<Dashboard>();
    SceneObject& needle = world.CreateObject("RPM", &ui);
    // Only the rpm needle has an object here; the other needles are checked through their angles
    // alone.
    dash.RPMNeedle = &needle;
    VehicleInput::Of(world).keyboard.throttle = 1;
    Seconds(6);
    VehicleInput::Of(world).keyboard.throttle = 0;
    Seconds(0.02f);
    struct Case {
        SpeedUnit unit;
        // Miles in a kilometre; the car's own speed stays in km/h.
        float factor;
    } cases[] = {{SpeedUnit::KMH, 1}, {SpeedUnit::MPH, 0.621371f}};
    for (const Case& c : cases) {
        VehicleSettings::Of(world).speedUnit = c.unit;
        // The unit changed without a frame passing, so the dashboard has to be brought up to date
        // by hand. The same holds after the engine is stopped below.
        dash.Refresh();
        EXPECT_EQ(dash.speedText, text::Rounded(car->speed * c.factor));
        // The dial turns 270 degrees over 240 units, in the negative direction. At 120 km/h that
        // is -135 degrees; in miles the same speed reads about 74.6 and turns the needle about
        // -84.
        EXPECT_NEAR(dash.speedNeedleAngle, -car->speed * c.factor / 240 * 270, 1e-3f);
    }
    // Gears count from 0 inside and from 1 on the display.
    EXPECT_EQ(dash.gearText, text::Int(car->currentGear + 1));
    EXPECT_NEAR(dash.rpmNeedleAngle, -car->engineRPM / car->maxEngineRPM * 270, 1e-3f);
    // The same direction can be written as -90 or 270 degrees, so the difference is wrapped before
    // it is compared with 0.
    EXPECT_NEAR(WrapAngle(needle.transform.LocalEulerAngles().z - dash.rpmNeedleAngle), 0, 0.01f);
    EXPECT_NEAR(dash.fuelNeedleAngle, -car->fuelTank / car->fuelTankCapacity * 270, 1e-3f);

    dash.ToggleLowBeam();
    // The number picks the lights: 2 is left, 3 is all of them.
    dash.SetIndicator(2);
    EXPECT_TRUE(car->lowBeamHeadLightsOn);
    EXPECT_EQ(car->indicatorsOn, IndicatorState::Left);
    dash.SetIndicator(2);
    EXPECT_EQ(car->indicatorsOn, IndicatorState::Off) << "pressing the lit one switches it off";
    dash.SetIndicator(3);
    EXPECT_EQ(car->indicatorsOn, IndicatorState::All);
    dash.StartStopEngine();
    dash.Refresh();
    EXPECT_FALSE(car->engineRunning);
    // With the engine off the display shows neutral, whatever gear number the car holds.
    EXPECT_EQ(dash.gearText, "N");
}

TEST_F(SceneTest, KeysDriveThePlayerVehicleAndSwitchItsLights) {
    Sedan();
    car->ClearInput();
    VehicleSceneManager::Of(world).RegisterPlayerVehicle(*car);
    Input& keys = world.Service<Input>();
    // One press and release. The frame run before the press lets the world see the key up; without
    // it, two taps of the same key in a row could look like one long hold, since the release at
    // the end gets no frame of its own.
    auto tap = [&](InputAction a) {
        keys.BeginFrame();  // as the window does at the start of each frame
        world.Frame(1.0 / 60);
        keys.SetHeld(a, true);
        Seconds(0.1f);  // a press still marked over several frames is still one press
        keys.SetHeld(a, false);
    };
    keys.SetHeld(InputAction::Throttle, true);
    keys.SetHeld(InputAction::SteerRight, true);
    Seconds(2);
    // A held key counts as a full pedal or full lock, so the values are compared exactly.
    EXPECT_EQ(car->input.throttle, 1);
    EXPECT_EQ(car->input.steer, 1);
    EXPECT_GT(car->speed, 10);
    // Let go before the taps, so that only the light keys act from here on.
    keys.SetHeld(InputAction::Throttle, false);
    keys.SetHeld(InputAction::SteerRight, false);

    // What must be lit after each tap. The rows build on each other and cannot be reordered: the
    // lights key goes from off to low beam, to low and high together, and back to off, while the
    // indicators keep their state through it.
    struct Case {
        InputAction key;
        bool low, high;
        IndicatorState indicators;
    } cases[] = {
        {InputAction::Lights, true, false, IndicatorState::Off},
        {InputAction::Lights, true, true, IndicatorState::Off},
        {InputAction::IndicatorLeft, true, true, IndicatorState::Left},
        {InputAction::IndicatorRight, true, true, IndicatorState::Right},
        {InputAction::IndicatorRight, true, true, IndicatorState::Off},
        {InputAction::Hazards, true, true, IndicatorState::All},
        {InputAction::Lights, false, false, IndicatorState::All},
    };
    int step = 0;
    for (const Case& c : cases) {
        tap(c.key);
        EXPECT_EQ(car->lowBeamHeadLightsOn, c.low) << "step " << step;
        EXPECT_EQ(car->highBeamHeadLightsOn, c.high) << "step " << step;
        EXPECT_EQ(car->indicatorsOn, c.indicators) << "step " << step;
        ++step;
    }
    // A vehicle the player may not drive ignores the keys.
    car->canControl = false;
    // The last row left the low beam off, so a press that got through would switch it on.
    tap(InputAction::Lights);
    EXPECT_FALSE(car->lowBeamHeadLightsOn);
}

TEST_F(SceneTest, MobileControlsDriveThePlayerVehicle) {
    Sedan();
    car->ClearInput();
    VehicleSceneManager::Of(world).RegisterPlayerVehicle(*car);
    MobileControls& controls = world.CreateObject("Controls").AddComponent<MobileControls>();
    // The controls register themselves as they are added, before any frame runs.
    EXPECT_EQ(VehicleInput::Of(world).OnScreenControls(), &controls);

    // The two nitrous buttons act as one: either gives full boost, and both together give no more
    // than that.
    struct Case {
        bool first, second;
        float expected;
    } nitrous[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}};
    for (const Case& c : nitrous) {
        controls.PressNitrous(0, c.first);
        controls.PressNitrous(1, c.second);
        EXPECT_EQ(controls.NitrousInput(), c.expected) << c.first << c.second;
    }
    // Both are released so that no boost takes part in the driving below.
    controls.PressNitrous(0, false);
    controls.PressNitrous(1, false);

    controls.SetAccelerator(1);
    controls.PressRight(true);
    Seconds(2);
    EXPECT_EQ(car->input.throttle, 1);
    EXPECT_EQ(car->input.steer, 1) << "the arrow steers all the way in";
    EXPECT_GT(car->speed, 10);
    // Right is +X for a car that set off along +Z.
    EXPECT_GT(Pos().x, 0.5f);
    controls.PressRight(false);
    // The arrow's steering gets a second to return, and must then be exactly 0, not merely close
    // to it.
    Seconds(1);
    EXPECT_EQ(car->input.steer, 0) << "and centres when let go";
    controls.SetSteer(-0.5f);
    Seconds(0.1f);
    EXPECT_EQ(car->input.steer, -0.5f);
    controls.SetAccelerator(0);
    controls.SetBrake(1);
    // Read before the brake acts. The second of braking must take off more than 15 km/h, so the
    // car has to be faster than that here.
    const float rolling = car->speed;
    Seconds(1);
    EXPECT_TRUE(car->brakingOn);
    EXPECT_LT(car->speed, rolling - 15);
    // Hidden controls stop driving.
    controls.SetBrake(0);
    // The accelerator is left fully down on purpose: a throttle of 0 can then only come from the
    // controls being hidden.
    controls.SetAccelerator(1);
    controls.Object().SetActive(false);
    Seconds(0.5f);
    EXPECT_EQ(car->input.throttle, 0);
}

TEST_F(SceneTest, WidgetsDriveTheControlsAndShowTheDashboard) {
    Sedan();
    car->ClearInput();
    VehicleSceneManager::Of(world).RegisterPlayerVehicle(*car);
    SceneObject& canvas = world.CreateObject("Canvas");
    MobileControls& controls = canvas.AddComponent<MobileControls>();
    Dashboard& dash = canvas.AddComponent<Dashboard>();
    // The return type is spelled out because a plain lambda would return the Button by value, and
    // the presses below would then go to a copy.
    auto button = [&](const char* name) -> Button& {
        return world.CreateObject(name, &canvas).AddComponent<Button>();
    };
    Button& gas = button("Gas");
    Button& right = button("Right");
    Button& nos1 = button("Nos1");
    Button& nos2 = button("Nos2");
    // The controls hold scene objects, not Button components, and have to find the button on the
    // object themselves. The dashboard's labels are wired the same way.
    controls.gasPedal = &gas.Object();
    controls.rightArrow = &right.Object();
    controls.nitrousButton = &nos1.Object();
    controls.nitrousButton2 = &nos2.Object();
    SceneObject& gearObj = world.CreateObject("Gear", &canvas);
    TextLabel& gearLabel = gearObj.AddComponent<TextLabel>();
    SceneObject& speedObj = world.CreateObject("Speed", &canvas);
    TextLabel& speedLabel = speedObj.AddComponent<TextLabel>();
    dash.gearLabel = &gearObj;
    dash.speedLabel = &speedObj;

    gas.SetPressed(true);
    right.SetPressed(true);
    nos1.SetPressed(true);
    nos2.SetPressed(true);
    // Read straight from the pressed buttons, before a frame has run; added up they would make 2.
    EXPECT_EQ(controls.NitrousInput(), 1) << "two held buttons still make at most 1";
    Seconds(2);
    EXPECT_EQ(car->input.throttle, 1);
    EXPECT_EQ(car->input.steer, 1);
    EXPECT_EQ(car->input.boost, 1);
    EXPECT_EQ(gearLabel.text, dash.gearText);
    EXPECT_EQ(speedLabel.text, dash.speedText);
    // Equal texts alone would also hold for a dashboard that never changed, so the speed must have
    // left 0.
    EXPECT_NE(speedLabel.text, "0");
    gas.SetPressed(false);
    right.SetPressed(false);
    gas.SetInteractable(false);
    Seconds(1);
    EXPECT_EQ(car->input.throttle, 0) << "let go";
    EXPECT_EQ(car->input.steer, 0);
}

// Checks the settings a new world begins with, then what JSON does to them. Good data changes the
// values; bad data must name the field and the file in its error and leave everything as it was.
TEST_F(SceneTest, SettingsLoadFromDataAndRejectBadFiles) {
    VehicleSettings& s = VehicleSettings::Of(world);
    EXPECT_EQ(s.speedUnit, SpeedUnit::KMH);
    EXPECT_TRUE(s.automaticGear);
    EXPECT_TRUE(s.acceleratorAsButton);
    EXPECT_FALSE(s.exhaustFlameClips.empty()) << "read from " << VehicleSettings::DefaultPath();

    struct Case {
        const char* json;
        const char* error;  // nullptr when it loads
    } cases[] = {
        {R"({"speedUnit": "MPH", "automaticGear": false, "acceleratorAsButton": false})", nullptr},
        {R"({"speedUnit": "knots"})", "speedUnit"},
        {R"({"automaticGear": 1})", "automaticGear"},
        {R"({"exhaustFlameClips": ["a", 2]})", "exhaustFlameClips"},
        {R"([1, 2])", "expected an object"},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so one that loads does not alter what the next is
        // compared with.
        VehicleSettings fresh = s;
        // Returns the error text, empty when the data was accepted; the second argument is the
        // file name to quote in it.
        std::string error = fresh.LoadJson(Json::parse(c.json), "test.json");
        if (!c.error) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(fresh.speedUnit, SpeedUnit::MPH);
            EXPECT_FALSE(fresh.automaticGear);
            EXPECT_FALSE(fresh.acceleratorAsButton);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("test.json"), std::string::npos) << error;
            // The default unit and clips must survive a refused file.
            EXPECT_EQ(fresh.speedUnit, s.speedUnit) << "bad data changes nothing";
            EXPECT_EQ(fresh.exhaustFlameClips, s.exhaustFlameClips);
        }
    }
    // A file that cannot be opened comes back as an error text, like bad data.
    EXPECT_NE(s.Load("/nonexistent/settings.json"), "");
}

TEST_F(SceneTest, WheelRegistryAndCustomisation) {
    SceneObject& registry = world.CreateObject("Wheels");
    ChangeableWheels& wheels = registry.AddComponent<ChangeableWheels>();
    SceneObject& rim = world.CreateInactiveObject("Rim");
    // The second entry is empty on purpose. Index 1 then gives null because nothing is there,
    // while 2 and -1 give null because they lie outside the list, so a caller needs just one
    // check.
    wheels.wheels = {&rim, nullptr};
    ChangeableWheels* found = ChangeableWheels::Find(world);
    ASSERT_EQ(found, &wheels);
    EXPECT_EQ(found->Wheel(0), &rim);
    EXPECT_EQ(found->Wheel(1), nullptr);
    EXPECT_EQ(found->Wheel(2), nullptr);
    EXPECT_EQ(found->Wheel(-1), nullptr);

    Sedan();
    // A vehicle can be customised if it exists, has wheel models and carries the flag. The checks
    // below take away one of these at a time.
    EXPECT_TRUE(Customization::CanCustomize(car));
    EXPECT_FALSE(Customization::CanCustomize(nullptr));
    SedanParams bare;
    bare.wheelModels = false;
    VehicleController& noModels = PlaceVehicle(world, bare, {10, 0, 0});
    EXPECT_FALSE(Customization::CanCustomize(&noModels));
    car->customizable = false;
    EXPECT_FALSE(Customization::CanCustomize(car));

    // After the garage moved the models about, re-applying puts them back on their wheels.
    for (auto& w : car->allWheels) w->wheelModel->transform.SetPosition({100, 100, 100});
    Customization::ReapplySettings(*car);
    for (auto& w : car->allWheels) {
        Vec3 p;
        Quat r;
        // The collider's pose is the reference for where a model belongs. Only the position is
        // compared; the rotation is fetched because the call gives both.
        w->wheelCollider->GetWorldPose(p, r);
        EXPECT_TRUE(ApproxEqual(w->wheelModel->transform.Position(), p, 1e-4f));
    }
}

TEST_F(SceneTest, VehicleSoundsSitOnTheirOwnObjects) {
    Sedan();
    VehicleSound flame;
    flame.name = "Exhaust Flame AudioSource";
    // Throws if the settings hold no clips, which ends the test instead of reading past the list.
    flame.clip = VehicleSettings::Of(world).exhaustFlameClips.at(0);
    AudioSource& quiet = CreateVehicleSound(car->Object(), flame);
    EXPECT_EQ(quiet.Object().Parent(), &car->Object());
    EXPECT_EQ(quiet.Object().Name(), "Exhaust Flame AudioSource");
    EXPECT_EQ(quiet.clip, "exhaust_flame_1");
    // Only the name and the clip were set, so these distances, no looping and no playing are what
    // a VehicleSound starts with.
    EXPECT_EQ(quiet.minDistance, 10);
    EXPECT_EQ(quiet.maxDistance, 25);
    EXPECT_FALSE(quiet.loop);
    EXPECT_FALSE(quiet.IsPlaying());
    VehicleSound engineSound;
    engineSound.name = "Engine";
    engineSound.clip = "engine";
    engineSound.loop = true;
    engineSound.play = true;
    AudioSource& engine = CreateVehicleSound(car->Object(), engineSound);
    Seconds(0.1f);
    // This one asked to play on creation, unlike the flame, and nothing else starts it.
    EXPECT_TRUE(engine.IsPlaying());
    EXPECT_EQ(engine.spatialBlend, 1);
}

TEST_F(SceneTest, CopiesKeepTheTunedValues) {
    Sedan();
    car->engineTorque = 420;
    car->engineHeatRate = 1.2f;
    car->useTurbo = true;
    BodyOf(*car).mass = 1205;
    // The tuning is spread over the vehicle, its body and the colliders of its wheels, so the copy
    // has to carry the values of all of these and not just the vehicle's.
    for (auto& w : car->allWheels) w->wheelCollider->suspensionDistance = 0.1f;
    SceneObject& copy = world.Copy(car->Object(), Vec3(0, 0, 20), Quat(1, 0, 0, 0));
    auto* c = copy.GetComponent<VehicleController>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->engineTorque, 420);
    // Compared exactly, since a copied value should not have been worked out afresh.
    EXPECT_EQ(c->engineHeatRate, 1.2f);
    EXPECT_TRUE(c->useTurbo);
    EXPECT_EQ(BodyOf(*c).mass, 1205);
    for (auto& w : c->allWheels) {
        EXPECT_EQ(w->wheelCollider->suspensionDistance, 0.1f);
        // Equal values could also be read through references to the original's colliders; this
        // rules that out.
        EXPECT_TRUE(w->wheelCollider->Object().IsChildOf(copy));
    }
}

}  // namespace
