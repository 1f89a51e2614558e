// The minimap camera, camera-facing sprites, the direction pointers and the camera change with
// its blink.
#include <gtest/gtest.h>

#include <vector>

#include "DriveScreenScene.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "game/vehicle/CarAttachmentsController.h"
#include "game/vehicle/GameMobileControls.h"
#include "game/vehicle/SmoothCameraFollower.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/view/DrivingCamera.h"

using namespace game;
using drivetest::FixtureWorld;

// The wanted place is 100 above the target and 10 behind it along the world z axis. The target is
// turned by 90 degrees first, yet the expected z is still 40 - 10, so the offset does not turn
// with the vehicle.
TEST(SmoothCameraFollowerTest, LagsOnEachAxisAndTurnsWithTheTargetAtOnce) {
    FixtureWorld f("drive_screen.json");
    auto& follower = f.At<SmoothCameraFollower>("MinimapCam");
    engine::Transform& cam = f.Obj("MinimapCam").transform;
    engine::Transform& target = f.Obj("Goal").transform;
    follower.Follow(1.0f / 60);  // no target: nothing moves
    EXPECT_TRUE(engine::ApproxEqual(cam.Position(), {0, 100, 0}));

    follower.Target = &f.Obj("Goal");
    // Turned before the first step with a target, so a rotation that lagged like the position
    // would fall short of 90 degrees in the checks below.
    target.SetRotation(engine::Euler(0, 90, 0));
    follower.Follow(1.0f / 60);
    // speed 2 at 60 frames a second: a thirtieth of the way to (30, 0 + 100, 40 - 10).
    EXPECT_TRUE(engine::ApproxEqual(cam.Position(), {1, 100, 1}, 1e-4f)) << cam.Position().x;
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so the forward and up
    // vectors are checked as well as the angles.
    const engine::Vec3 e = cam.EulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-2);
    EXPECT_NEAR(e.y, 90, 1e-2);
    // Straight down with the top of the view along the vehicle's heading.
    EXPECT_TRUE(engine::ApproxEqual(cam.Forward(), {0, -1, 0}, 1e-4f));
    EXPECT_TRUE(engine::ApproxEqual(cam.Up(), {1, 0, 0}, 1e-4f));
    // A long frame covers the whole distance, never more.
    follower.Follow(2);
    // Speed 2 times 2 seconds would be 4 times the distance; the step is held at 1, so the camera
    // lands on its place instead of passing it.
    EXPECT_TRUE(engine::ApproxEqual(cam.Position(), {30, 100, 30}, 1e-4f));
}

TEST(SpriteFacePlayerControllerTest, SpriteFrontFacesTheMainCamera) {
    FixtureWorld f("drive_screen.json");
    f.Obj("DrivingCamera").transform.SetRotation(engine::Euler(0, 30, 0));
    f.world.RunFrames(1);
    const engine::Vec3 cameraForward = f.Obj("DrivingCamera").transform.Forward();
    // The sign takes the opposite of the camera's viewing direction. It is not aimed at the
    // camera's position, so where the sign stands makes no difference.
    EXPECT_TRUE(engine::ApproxEqual(f.Obj("Sign").transform.Forward(), -cameraForward, 1e-4f));
}

TEST(CarAttachmentsControllerTest, PointersFollowAMovingDestinationUntilStopped) {
    FixtureWorld f("drive_screen.json");
    auto& pointers = f.At<CarAttachmentsController>("Car");
    f.world.RunFrames(1);
    pointers.StartPointing(&f.Obj("Goal"));
    EXPECT_TRUE(f.Shown("Car/Pointer"));
    // The cabin is hidden outside the first-person view, so the pointer in it can only be checked
    // by its own flag. It must still turn while hidden, as the loop below demands.
    EXPECT_TRUE(f.Obj("Car/Cabin/Pointer").ActiveSelf());
    const std::vector<engine::Vec3> goals = {{30, 0, 40}, {-20, 0, 10}};
    for (engine::Vec3 goal : goals) {
        f.Obj("Goal").transform.SetPosition(goal);
        f.world.RunFrames(1);
        for (const char* p : {"Car/Pointer", "Car/Cabin/Pointer"}) {
            engine::Transform& t = f.Obj(p).transform;
            // Measured from each pointer's own position, so the two pointers may need slightly
            // different directions to the same goal.
            const engine::Vec3 want = glm::normalize(goal - t.Position());
            EXPECT_TRUE(engine::ApproxEqual(t.Forward(), want, 1e-4f)) << p;
        }
    }
    pointers.StopPointing();
    // Taken after the stop and before the goal moves. The frame that follows would turn the
    // pointer if it were still tracking.
    const engine::Quat kept = f.Obj("Car/Pointer").transform.Rotation();
    f.Obj("Goal").transform.SetPosition({0, 0, 90});
    f.world.RunFrames(1);
    EXPECT_FALSE(f.Shown("Car/Pointer"));
    EXPECT_FALSE(f.Obj("Car/Cabin/Pointer").ActiveSelf());
    EXPECT_LT(engine::Angle(kept, f.Obj("Car/Pointer").transform.Rotation()), 1e-3f);
}

TEST(CameraChangeTest, IntoAndOutOfTheFirstPersonViewWithABlink) {
    FixtureWorld f("drive_screen.json");
    auto& controls = f.At<GameMobileControls>("Controls");
    auto& camera = f.At<vehiclekit::DrivingCamera>("DrivingCamera");
    auto& eyes = f.At<engine::Image>("Controls/Eyes");
    f.world.RunFrames(1);
    struct Change {
        vehiclekit::CameraMode want;
        bool cabin;
    };
    // Both changes run in one scene, so the second starts from the first-person view that the
    // first one left behind.
    const std::vector<Change> changes = {{vehiclekit::CameraMode::FirstPerson, true},
                                         {vehiclekit::CameraMode::Top, false}};
    for (const Change& c : changes) {
        SCOPED_TRACE(int(c.want));
        // The change hides this object, so it is shown again on each pass; otherwise the check
        // after the second switch would pass without proving anything.
        f.Obj("Controls/Eco").SetActive(true);
        controls.ChangeCamera();
        // 29 frames at 2 / 60 each add about 0.97, which stays above 0.9 even when the opacity
        // starts slightly below 0.
        f.world.RunFrames(29);
        // Darkening for half a second at 2 a second, nothing switched yet.
        EXPECT_GT(eyes.color.a, 0.9f);
        EXPECT_EQ(f.Shown("Car/Cabin"), !c.cabin);
        // The thirtieth frame completes the half second. Camera mode, cabin, roof and minimap must
        // all switch in that one frame, while the screen is dark.
        f.world.RunFrames(1);
        EXPECT_EQ(camera.Mode(), c.want);
        EXPECT_EQ(f.Shown("Car/Cabin"), c.cabin);
        EXPECT_EQ(f.Shown("Car/Roof"), !c.cabin);
        EXPECT_EQ(f.Shown("Controls/Minimap"), !c.cabin);
        EXPECT_FALSE(f.Shown("Controls/Eco"));
        EXPECT_FALSE(controls.closeEyes);
        // Opening from about 1 at 2 a second takes some 30 frames, so 40 leave room for the
        // opacity to pass below 0 and stop.
        f.world.RunFrames(40);
        EXPECT_LT(controls.eyesOpacity, 0);  // open again, and it stops there
        const float open = controls.eyesOpacity;
        f.world.RunFrames(5);
        // Exact equality is meant here: once the opacity has dropped below 0 no further frame may
        // change it.
        EXPECT_EQ(controls.eyesOpacity, open);
    }
}

TEST(CameraChangeTest, DefaultBlinkOnlyDimsAndSetEyesLogs) {
    FixtureWorld f("drive_screen.json");
    auto& controls = f.At<GameMobileControls>("Controls");
    // At 0.2 a second the 30 frames of darkening add 0.1. The open frame before them took off 0.2
    // / 60, so the result is about 0.097, inside the tolerance.
    controls.eyseSpeed = 0.2f;
    f.world.RunFrames(1);
    controls.ChangeCamera();
    f.world.RunFrames(30);
    // From just below 0 after the first open frame: about a tenth, nowhere near dark.
    EXPECT_NEAR(controls.eyesOpacity, 0.1f, 5e-3);

    const auto& lines = f.world.GetLog().Lines();
    // The log may already hold lines from loading and running the scene, so only those added after
    // this count are compared.
    const size_t before = lines.size();
    controls.SetEyes(true);
    EXPECT_TRUE(controls.closeEyes);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(before), lines.end()),
              (std::vector<std::string>{"hit close eyes", "True"}));
}
