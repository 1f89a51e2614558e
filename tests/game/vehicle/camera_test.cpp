// The minimap camera, camera-facing sprites and the direction pointers.
#include <gtest/gtest.h>

#include <vector>

#include "DriveScreenScene.h"
#include "engine/core/Math.h"
#include "game/vehicle/CarAttachmentsController.h"
#include "game/vehicle/SmoothCameraFollower.h"
#include "vehiclekit/control/VehicleController.h"

using namespace game;
using drivetest::FixtureWorld;

// Follow is called by hand with chosen frame times instead of through the frame loop, so each
// expected position can be worked out exactly.
TEST(SmoothCameraFollowerTest, LagsOnEachAxisAndTurnsWithTheTargetAtOnce) {
    FixtureWorld f("drive_screen.json");
    auto& follower = f.At<SmoothCameraFollower>("MinimapCam");
    engine::Transform& cam = f.Obj("MinimapCam").transform;
    engine::Transform& target = f.Obj("Goal").transform;
    follower.Follow(1.0f / 60);  // no target: nothing moves
    EXPECT_TRUE(engine::ApproxEqual(cam.Position(), {0, 100, 0}));

    follower.Target = &f.Obj("Goal");
    target.SetRotation(engine::Euler(0, 90, 0));
    follower.Follow(1.0f / 60);
    // speed 2 at 60 frames a second: a thirtieth of the way to (30, 0 + 100, 40 - 10).
    EXPECT_TRUE(engine::ApproxEqual(cam.Position(), {1, 100, 1}, 1e-4f)) << cam.Position().x;
    // Only the position lags. After this one short call the camera has covered a thirtieth of the
    // way, yet it already has the target's full 90 degree yaw.
    const engine::Vec3 e = cam.EulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-2);
    EXPECT_NEAR(e.y, 90, 1e-2);
    // Straight down with the top of the view along the vehicle's heading.
    EXPECT_TRUE(engine::ApproxEqual(cam.Forward(), {0, -1, 0}, 1e-4f));
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so the angles alone leave
    // the view's roll open; the up vector settles it.
    EXPECT_TRUE(engine::ApproxEqual(cam.Up(), {1, 0, 0}, 1e-4f));
    // A long frame covers the whole distance, never more.
    follower.Follow(2);
    // Speed 2 over 2 seconds makes a factor of 4. Without a cap at 1, x would go from 1 to 117
    // instead of ending at 30.
    EXPECT_TRUE(engine::ApproxEqual(cam.Position(), {30, 100, 30}, 1e-4f));
}

TEST(SpriteFacePlayerControllerTest, SpriteFrontFacesTheMainCamera) {
    FixtureWorld f("drive_screen.json");
    f.Obj("DrivingCamera").transform.SetRotation(engine::Euler(0, 30, 0));
    f.world.RunFrames(1);
    const engine::Vec3 cameraForward = f.Obj("DrivingCamera").transform.Forward();
    // The sign is set against the camera's view direction, not aimed at its position: at a yaw of
    // 30 it faces about (-0.5, 0, -0.87) wherever it stands.
    EXPECT_TRUE(engine::ApproxEqual(f.Obj("Sign").transform.Forward(), -cameraForward, 1e-4f));
}

TEST(CarAttachmentsControllerTest, PointersFollowAMovingDestinationUntilStopped) {
    FixtureWorld f("drive_screen.json");
    auto& pointers = f.At<CarAttachmentsController>("Car");
    f.world.RunFrames(1);
    pointers.StartPointing(&f.Obj("Goal"));
    EXPECT_TRUE(f.Shown("Car/Pointer"));
    EXPECT_TRUE(f.Obj("Car/Cabin/Pointer").ActiveSelf());
    const std::vector<engine::Vec3> goals = {{30, 0, 40}, {-20, 0, 10}};
    for (engine::Vec3 goal : goals) {
        // Moving the goal after StartPointing shows that its position is read again as frames run,
        // not kept from the call.
        f.Obj("Goal").transform.SetPosition(goal);
        f.world.RunFrames(1);
        for (const char* p : {"Car/Pointer", "Car/Cabin/Pointer"}) {
            engine::Transform& t = f.Obj(p).transform;
            // Each pointer aims from its own position, so the two directions differ slightly.
            const engine::Vec3 want = glm::normalize(goal - t.Position());
            EXPECT_TRUE(engine::ApproxEqual(t.Forward(), want, 1e-4f)) << p;
        }
    }
    pointers.StopPointing();
    const engine::Quat kept = f.Obj("Car/Pointer").transform.Rotation();
    f.Obj("Goal").transform.SetPosition({0, 0, 90});
    f.world.RunFrames(1);
    EXPECT_FALSE(f.Shown("Car/Pointer"));
    EXPECT_FALSE(f.Obj("Car/Cabin/Pointer").ActiveSelf());
    EXPECT_LT(engine::Angle(kept, f.Obj("Car/Pointer").transform.Rotation()), 1e-3f);
}
