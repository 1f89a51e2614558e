// The driving screen in the level through the program: the camera control blinks into the
// driver's seat and out again, and the direction pointers show where they belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& file) {
    std::ifstream f(file);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The first driving-school track with the fixture script `name`.
e2e::Result PlayScript(const std::string& name) {
    fs::path dir = e2e::Scratch();
    std::string scene = Read(e2e::SourcePath("tests/e2e/fixtures/level_alone.json"));
    scene = Replaced(Replaced(scene, "@KIND@", "DrivingSchool"), "@ID@", "1");
    const std::string script = Read(e2e::SourcePath("tests/e2e/fixtures/" + name));
    return e2e::RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                           " --scene " + e2e::Write(dir / "level.json", scene).string() +
                           " --script " + e2e::Write(dir / "script.txt", script).string());
}

}  // namespace

TEST(DriveScreenScripts, TheCameraControlShowsTheCabinHalfASecondLater) {
    e2e::Result r = PlayScript("drive_screen_camera.txt");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(DriveScreenScripts, PointersShowAboveTheCarAndInTheCabin) {
    e2e::Result r = PlayScript("drive_screen_pointer.txt");
    EXPECT_EQ(r.code, 0) << r.output;
}
