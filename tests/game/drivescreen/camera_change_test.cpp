// The camera change with its blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/drivescreen/GameMobileControls.h"
#include "game/vehicle/DriveScreenScene.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/view/DrivingCamera.h"

using namespace game;
using drivetest::FixtureWorld;

// Drives the camera change of GameMobileControls on the drive screen and watches it through the
// blink that covers it. ChangeCamera starts the eyes closing; only when they are dark do the
// camera mode, cabin, roof and minimap change together, after which the eyes open again. Timing is
// counted in frames at 60 a second, so the numbers of frames run between checks are part of what
// is tested. The second test slows the blink and checks the log lines of SetEyes.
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
    // Both changes run in one world, so the order matters: the second starts from the first person
    // view the first one left.
    const std::vector<Change> changes = {{vehiclekit::CameraMode::FirstPerson, true},
                                         {vehiclekit::CameraMode::Top, false}};
    for (const Change& c : changes) {
        SCOPED_TRACE(int(c.want));
        // Shown again before each round, since every change leaves it hidden and the check below
        // would otherwise prove nothing the second time.
        f.Obj("Controls/Eco").SetActive(true);
        controls.ChangeCamera();
        f.world.RunFrames(29);
        // Darkening for half a second at 2 a second, nothing switched yet.
        EXPECT_GT(eyes.color.a, 0.9f);
        EXPECT_EQ(f.Shown("Car/Cabin"), !c.cabin);
        f.world.RunFrames(1);
        EXPECT_EQ(camera.Mode(), c.want);
        EXPECT_EQ(f.Shown("Car/Cabin"), c.cabin);
        EXPECT_EQ(f.Shown("Car/Roof"), !c.cabin);
        EXPECT_EQ(f.Shown("Controls/Minimap"), !c.cabin);
        EXPECT_FALSE(f.Shown("Controls/Eco"));
        EXPECT_FALSE(controls.closeEyes);
        f.world.RunFrames(40);
        EXPECT_LT(controls.eyesOpacity, 0);  // open again, and it stops there
        const float open = controls.eyesOpacity;
        f.world.RunFrames(5);
        EXPECT_EQ(controls.eyesOpacity, open);
    }
}

TEST(CameraChangeTest, DefaultBlinkOnlyDimsAndSetEyesLogs) {
    FixtureWorld f("drive_screen.json");
    auto& controls = f.At<GameMobileControls>("Controls");
    // Set before the first frame, whose opening step already uses it: 0.2 / 60 leaves the opacity
    // near -0.003, and 30 frames of closing add 0.1.
    controls.eyseSpeed = 0.2f;
    f.world.RunFrames(1);
    controls.ChangeCamera();
    f.world.RunFrames(30);
    // From just below 0 after the first open frame: about a tenth, nowhere near dark.
    EXPECT_NEAR(controls.eyesOpacity, 0.1f, 5e-3);

    const auto& lines = f.world.GetLog().Lines();
    // The log already holds earlier lines, so only those added after this count are compared.
    const size_t before = lines.size();
    controls.SetEyes(true);
    EXPECT_TRUE(controls.closeEyes);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(before), lines.end()),
              (std::vector<std::string>{"hit close eyes", "True"}));
}
