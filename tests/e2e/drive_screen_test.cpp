// The driving screen in the level through the program: the camera control blinks into the
// driver's seat and out again, the lights control switches the low beams, and the direction
// pointers show where they belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// The first driving-school track with the fixture script `name`.
e2e::Result PlayScript(const std::string& name) {
    return e2e::PlayLevelAlone(e2e::Scratch(), "level_alone.json", "DrivingSchool", 1,
                               e2e::SourcePath("tests/e2e/fixtures/" + name));
}

}  // namespace

TEST(DriveScreenScripts, TheCameraControlShowsTheCabinHalfASecondLater) {
    e2e::Result r = PlayScript("drive_screen_camera.txt");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(DriveScreenScripts, TheLightsControlSwitchesTheLowBeams) {
    e2e::Result r = PlayScript("drive_screen_lights.txt");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(DriveScreenScripts, PointersShowAboveTheCarAndInTheCabin) {
    e2e::Result r = PlayScript("drive_screen_pointer.txt");
    EXPECT_EQ(r.code, 0) << r.output;
}
