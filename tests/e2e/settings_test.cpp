// The settings screen through the program: what a script changes there reaches the settings
// file and is there at the next start, a damaged file is set aside with a notice, every speed
// text follows the chosen unit, and the title screen's Quit ends the game.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "e2e/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Scratch;
using e2e::Write;

// Plays scripts on the title screen or in a level, then checks the settings file the game leaves
// behind. Play gives the program a profile folder and a config folder inside the test's directory,
// and SettingsFile names the file that tests fill in beforehand and read back afterwards. Calling
// Play twice with one directory acts as a restart, since what the first run changed can reach the
// second only through the files there. Most script steps address the settings panel through the
// path prefix kBox.
const std::string kBox = "SettingsScreen/Panel/Box";

// Without a scene the option is left out and the game begins at its title screen, where the
// scripts find the Intro menu. The seed is fixed so that runs repeat. Each call uses the same
// script.txt in dir.
Result Play(const fs::path& dir, const std::string& script, const std::string& scene = "") {
    return RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                      " --config-dir " + (dir / "config").string() +
                      (scene.empty() ? "" : " --scene " + scene) + " --script " +
                      Write(dir / "script.txt", script).string());
}

// Has to agree with the --config-dir that Play passes. It does not create the folder, so a test
// that fills the file in calls create_directories first.
fs::path SettingsFile(const fs::path& dir) {
    return dir / "config" / "settings.json";
}

}  // namespace

// Covers the whole round trip: values read at the start, changed on the panel, written to disk,
// and shown again by a second run.
TEST(SettingsScreen, AMovedSliderAndAPressedChoiceReachTheFileAndTheNextStart) {
    fs::path dir = Scratch();
    fs::create_directories(dir / "config");
    // The file leaves out the volume and the unit, so the script meets their defaults: 80% for the
    // music, and a unit that one press turns into mph. The key the game does not know must come
    // through the save unchanged.
    Write(SettingsFile(dir), R"({"fromANewerGame": [1, 2, 3], "ghost": false})");
    // Adjacent literals are joined before any + is applied, and the script is read line by line,
    // so every step carries its own \n, including those that end in a kBox path.
    Result r = Play(dir,
                    "frames 2\n"
                    "expect active " +
                        kBox +
                        " false\n"
                        "press Menu/Screens/Intro/SettingsButton\n"
                        "frames 1\n"
                        "expect text " +
                        kBox +
                        "/MusicValue \"80%\"\n"
                        "expect text " +
                        kBox +
                        "/Ghost/Label \"Off\"\n"
                        "slide " +
                        kBox +
                        "/MusicSlider 0.3\n"
                        "expect text " +
                        kBox +
                        "/MusicValue \"30%\"\n"
                        "press " +
                        kBox +
                        "/Unit\n"
                        "expect text " +
                        kBox +
                        "/Unit/Label \"mph\"\n"
                        "press " +
                        kBox +
                        "/BackButton\n"
                        "frames 1\n"
                        "expect active " +
                        kBox + " false\n");
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json saved = nlohmann::json::parse(e2e::ReadText(SettingsFile(dir)));
    // Compared with a tolerance because 0.3 has no exact binary form: held as a float it reads
    // back as about 0.30000001, which differs from the double 0.3 but lies well within 1e-6.
    EXPECT_NEAR(saved.at("musicVolume").get<double>(), 0.3, 1e-6);
    // The file holds the name "Mph", while the label on the panel reads "mph".
    EXPECT_EQ(saved.at("speedUnit"), "Mph");
    EXPECT_EQ(saved.at("ghost"), false);
    EXPECT_EQ(saved.at("fromANewerGame"), nlohmann::json::array({1, 2, 3}));

    // Same directory, no new settings written by the test: 30% and mph can come only from what the
    // first run saved.
    Result next = Play(dir,
                       "frames 2\n"
                       "press Menu/Screens/Intro/SettingsButton\n"
                       "frames 1\n"
                       "expect text " +
                           kBox +
                           "/MusicValue \"30%\"\n"
                           "expect text " +
                           kBox + "/Unit/Label \"mph\"\n");
    EXPECT_EQ(next.code, 0) << next.output;
}

TEST(SettingsScreen, ADamagedFileIsSetAsideWithANoticeAndTheDefaultsUsed) {
    fs::path dir = Scratch();
    fs::create_directories(dir / "config");
    // The text stops right after the colon, so it is not valid JSON and no setting can be taken
    // from it.
    Write(SettingsFile(dir), "{\"musicVolume\": ");
    // The notice must be there without the panel being opened, and go away at its OK button. The
    // 80% afterwards shows that the default volume is in use.
    Result r = Play(dir,
                    "frames 2\n"
                    "expect active SettingsScreen/Notice true\n"
                    "expect text SettingsScreen/Notice/Text \"Your settings could not be "
                    "read and were reset to the defaults\"\n"
                    "press SettingsScreen/Notice/OkButton\n"
                    "expect active SettingsScreen/Notice false\n"
                    "press Menu/Screens/Intro/SettingsButton\n"
                    "frames 1\n"
                    "expect text " +
                        kBox + "/MusicValue \"80%\"\n");
    EXPECT_EQ(r.code, 0) << r.output;
    // The names are matched by their beginning because what follows "bad-" is not fixed. Each
    // match adds true, that is 1, and the total must be exactly 1: the damaged file is kept, and
    // set aside once.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir / "config"))
        aside += e.path().filename().string().starts_with("settings.json.bad-");
    EXPECT_EQ(aside, 1);
    EXPECT_NE(r.output.find("moved it to"), std::string::npos) << r.output;
}

// Starts in mph from the file and switches to km/h while the level is paused, so both the first
// reading of the setting and a change in mid-level are covered.
TEST(SettingsScreen, SpeedTextsOfTheLevelFollowTheUnitChosenUnderThePausePanel) {
    fs::path dir = Scratch();
    fs::create_directories(dir / "config");
    Write(SettingsFile(dir), R"({"speedUnit": "Mph"})");
    // The level's scene is built as text, written to level.json in the test's directory, and
    // handed to Play as the scene to start in.
    const std::string scene = e2e::LevelAloneScene("level_alone.json", "DrivingSchool", 1);
    const std::string body = "CasyCanvas/FirstTimeModal/Box/Body";
    // The unit has to show in the gauge and inside the running text of the first-time message.
    // After one press of Unit the gauge must read km/h without the level being restarted, and Back
    // must return to the pause panel, not to the drive.
    Result r = Play(dir,
                    "frames 2\n"
                    "expect text CasyCanvas/EcoGauges/Unit \"mph\"\n"
                    "expect text " +
                        body +
                        " \"Follow the yellow arrows to the blue parking bay "
                        "and park inside its lines before the time runs out. Watch the red speed "
                        "signs: drive through them below 31 mph, or the police will stop you.\"\n"
                        "press CasyCanvas/FirstTimeModal/Box/OkButton\n"
                        "press CasyCanvas/PauseButton\n"
                        "frames 1\n"
                        "press CasyCanvas/PausePanel/Box/SettingsButton\n"
                        "frames 1\n"
                        "press " +
                        kBox +
                        "/Unit\n"
                        "frames 1\n"
                        "expect text CasyCanvas/EcoGauges/Unit \"km/h\"\n"
                        "press " +
                        kBox +
                        "/BackButton\n"
                        "expect active CasyCanvas/PausePanel true\n",
                    Write(dir / "level.json", scene).string());
    EXPECT_EQ(r.code, 0) << r.output;
    // The quotes are part of the search, so the whole value "Kmh" has to be in the file.
    EXPECT_NE(e2e::ReadText(SettingsFile(dir)).find("\"Kmh\""), std::string::npos);
}

// No settings file is written here, so the touch choice begins at its default. The controls must
// be hidden until the first touch, then appear.
TEST(SettingsScreen, TouchControlsOnAutomaticComeWithTheFirstTouchAndThePauseKeyLeaves) {
    fs::path dir = Scratch();
    const std::string scene = e2e::LevelAloneScene("level_alone.json", "DrivingSchool", 1);
    // Touch is pressed twice because "Off" is the second step on from the default; the controls
    // then have to disappear although a touch has been seen. The Pause key, held for two frames,
    // must close the settings panel and the pause panel together, whereas the Back button leaves
    // the pause panel open.
    Result r = Play(dir,
                    "frames 2\n"
                    "press CasyCanvas/FirstTimeModal/Box/OkButton\n"
                    "frames 1\n"
                    "expect active CasyCanvas/TouchControls false\n"
                    "touch\n"
                    "frames 1\n"
                    "expect active CasyCanvas/TouchControls true\n"
                    "press CasyCanvas/PauseButton\n"
                    "press CasyCanvas/PausePanel/Box/SettingsButton\n"
                    "press " +
                        kBox +
                        "/Touch\n"
                        "press " +
                        kBox +
                        "/Touch\n"
                        "expect text " +
                        kBox +
                        "/Touch/Label \"Off\"\n"
                        "frames 1\n"
                        "expect active CasyCanvas/TouchControls false\n"
                        "key Pause down\n"
                        "frames 2\n"
                        "key Pause up\n"
                        "frames 1\n"
                        "expect active " +
                        kBox +
                        " false\n"
                        "expect active CasyCanvas/PausePanel false\n",
                    Write(dir / "level.json", scene).string());
    EXPECT_EQ(r.code, 0) << r.output;
}

// The last step expects a title the screen does not have, so the run would fail if the script got
// that far. An exit code of 0 without that text in the output means that Quit ended the run first.
TEST(TitleScreen, QuitEndsTheGameThere) {
    fs::path dir = Scratch();
    Result r = Play(dir,
                    "frames 2\n"
                    "press Menu/Screens/Intro/QuitButton\n"
                    "frames 1\n"
                    "expect text Menu/Screens/Intro/Title \"never read: the game has ended\"\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("never read"), std::string::npos) << r.output;
}
