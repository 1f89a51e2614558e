// The drivingschool program in a window: a scene file is loaded, drawn, and saved with
// --screenshot. Runs on a private Xvfb display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "app/GameRun.h"
#include "app/platform/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

using app_test::kGame;
using app_test::RunGame;

// The numbers here are the source of the pixel checks in the first test. The box has a black base
// colour, so its orange comes from the emission alone. The title's rectangle hangs from the top
// left corner, 20 in and 20 down, 400 by 80, and the canvas reference of 1280 by 720 equals the
// size expected of the picture, so canvas units and pixels agree.
const char* kScene = R"({
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -6],
      "components": [ { "type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0.2] } ] },
    { "name": "Box", "components": [ { "type": "MeshRenderer", "shape": "Cube",
        "material": { "colors": { "_Color": [0, 0, 0], "_EmissionColor": [1, 0.5, 0] }, "keywords": ["_EMISSION"] } } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
      "children": [ { "name": "Title", "components": [
        { "type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
          "anchoredPosition": [20, -20], "sizeDelta": [400, 80] },
        { "type": "TextLabel", "text": "Level 1", "fontSize": 60, "alignment": "MiddleLeft" } ] } ] }
  ]
})";

TEST(ProgramWindowTest, DrawsASceneFileAndSavesTheScreenshot) {
    app::VirtualDisplay display;
    std::string why;
    if (!display.Start(why)) GTEST_SKIP() << "no virtual display: " << why;

    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "program";
    fs::create_directories(dir);
    fs::path scene = dir / "scene.json", shot = dir / "shot.png";
    // The temporary stream is closed at the end of this statement, so the scene is complete on
    // disk before the game is started.
    std::ofstream(scene) << kScene;
    // The folder is kept between runs; a picture left by an earlier one would satisfy the exists
    // check below.
    fs::remove(shot);

    std::string cmd = kGame + " --frames 3 --scene " + scene.string() + " --data-dir " +
                      (dir / "data").string() + " --screenshot " + shot.string() + " 2>&1";
    auto [code, output] = RunGame(cmd);
    ASSERT_GE(code, 0) << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("no display"), std::string::npos) << output;
    ASSERT_TRUE(fs::exists(shot)) << output;

    int w = 0, h = 0, c = 0;
    // The final 3 asks for three bytes per pixel whatever the file holds; c receives the file's
    // own channel count and is not used.
    unsigned char* png = stbi_load(shot.string().c_str(), &w, &h, &c, 3);
    ASSERT_NE(png, nullptr);
    // The size has to be exact before any pixel is read, because px works with a fixed row length
    // of 1280.
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // Rows run from the top, three bytes to a pixel: px(640, 360) starts at byte (360 * 1280 +
    // 640) * 3 = 1384320.
    auto px = [&](int x, int y) {
        return png + (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 3;
    };
    // Emission [1, 0.5, 0] becomes 255, about 128 and 0; the middle value, 127.5, may round either
    // way, hence the tolerance.
    unsigned char* centre = px(640, 360);  // the box, glowing orange
    EXPECT_EQ(centre[0], 255);
    EXPECT_NEAR(centre[1], 128, 2);
    EXPECT_LT(centre[2], 5);
    // The clear colour's blue of 0.2 gives 0.2 * 255 = 51.
    unsigned char* corner = px(1200, 700);  // the camera's clear colour
    EXPECT_NEAR(corner[2], 51, 2);
    // Counts bright pixels inside the title's rectangle, x from 20 to 419 and y from 20 to 99.
    // Asking for more than 200 in all three channels leaves out the dark blue background and the
    // orange box. The bar of 300 is about one percent of the 32000 pixels, so it shows that text
    // was drawn, not which text.
    int white = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 20; x < 420; ++x)
            if (px(x, y)[0] > 200 && px(x, y)[1] > 200 && px(x, y)[2] > 200) ++white;
    EXPECT_GT(white, 300) << "the title's text";
    stbi_image_free(png);
}

TEST(ProgramWindowTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    app::VirtualDisplay display;
    std::string why;
    if (!display.Start(why)) GTEST_SKIP() << "no virtual display: " << why;
    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "unwritable";
    fs::create_directories(dir);
    fs::path scene = dir / "scene.json";
    std::ofstream(scene) << kScene;
    // The test never creates no_such_folder, so the scene can be drawn but the picture has nowhere
    // to go.
    std::string cmd = kGame + " --frames 2 --scene " + scene.string() + " --data-dir " +
                      (dir / "data").string() + " --screenshot " +
                      (dir / "no_such_folder" / "shot.png").string() + " 2>&1";
    auto [code, output] = RunGame(cmd);
    ASSERT_GE(code, 0) << output;
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("could not write " + (dir / "no_such_folder" / "shot.png").string()),
              std::string::npos)
        << output;
}

TEST(ProgramWindowTest, ADisplayWithoutOpenGL33IsAnErrorThatSaysWhatToDo) {
    app::VirtualDisplay display;
    std::string why;
    if (!display.Start(why)) GTEST_SKIP() << "no virtual display: " << why;
    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "old_gl";
    fs::create_directories(dir);
    fs::path scene = dir / "scene.json";
    std::ofstream(scene) << kScene;
    // The driver made to offer no more than OpenGL 3.0.
    std::string cmd = "MESA_GL_VERSION_OVERRIDE=3.0 MESA_GLSL_VERSION_OVERRIDE=130 " + kGame +
                      " --frames 2 --scene " + scene.string() + " --data-dir " +
                      (dir / "data").string() + " 2>&1";
    auto [code, output] = RunGame(cmd);
    ASSERT_GE(code, 0) << output;
    // Code 3 tells this failure from the 1 that an unwritable screenshot gives.
    EXPECT_EQ(code, 3) << output;
    EXPECT_NE(output.find("the game needs OpenGL 3.3"), std::string::npos) << output;
    EXPECT_NE(output.find("--headless"), std::string::npos) << output;
    // The message may suggest --headless, but the run must not switch to it by itself.
    EXPECT_EQ(output.find("running headless"), std::string::npos) << output;
}

// F12 and the script's own step both name shots by the time, in the pictures folder, and a
// second shot in the same second gets a name of its own.
TEST(ProgramWindowTest, ScreenshotsAreNamedByTheTimeAndNeverReplaceEachOther) {
    app::VirtualDisplay display;
    std::string why;
    if (!display.Start(why)) GTEST_SKIP() << "no virtual display: " << why;
    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "named_shots";
    // The test counts exactly three files, so shots from an earlier run have to go first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path scene = dir / "scene.json", script = dir / "shots.txt";
    std::ofstream(scene) << kScene;
    // The clock held still: all three fall in one second.
    std::ofstream(script) << "clock advance 0\nframes 1\nscreenshot\nscreenshot\n"
                             "key Screenshot down\nframes 1\nkey Screenshot up\nframes 1\n";
    // Pointing XDG_PICTURES_DIR into the scratch folder keeps the shots out of the user's own
    // pictures and makes their place known to the checks.
    std::string cmd = "XDG_PICTURES_DIR=" + (dir / "pictures").string() + " " + kGame +
                      " --scene " + scene.string() + " --data-dir " + (dir / "data").string() +
                      " --script " + script.string() + " 2>&1";
    auto [code, output] = RunGame(cmd);
    ASSERT_GE(code, 0) << output;
    EXPECT_EQ(code, 0) << output;

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "pictures" / "drivingschool"))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order. After sorting, the plain name comes last,
    // because '-' sorts before '.': stem-2.png, stem-3.png, stem.png.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u) << output;
    // Takes the four characters of ".png" off the plain name, which leaves the stem the numbered
    // names are built on.
    std::string stem = names[2].substr(0, names[2].size() - 4);
    const std::string form = "drivingschool-####-##-##_##-##-##";  // #: a digit
    // The lengths are compared first so that stem[i] stays in range, and the loop ends at the
    // first character that does not fit.
    bool fits = stem.size() == form.size();
    for (size_t i = 0; fits && i < form.size(); ++i)
        fits = form[i] == '#' ? std::isdigit(static_cast<unsigned char>(stem[i])) != 0
                              : form[i] == stem[i];
    EXPECT_TRUE(fits) << names[2];
    EXPECT_EQ(names[0], stem + "-2.png");
    EXPECT_EQ(names[1], stem + "-3.png");
    for (const std::string& name : names) {
        // The closing newline makes the path end the line, so each shot has to be reported under
        // its full, final name.
        std::string line =
            "Saved screenshot " + (dir / "pictures" / "drivingschool" / name).string() + "\n";
        EXPECT_NE(output.find(line), std::string::npos) << output;
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "screenshot-1.png"));
}
}  // namespace
