#pragma once
// Runs the drivingschool program the way testers and CI do, in a folder of the test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string output;  // standard output and error together
};

// No display for these runs, whatever the machine has: they test the headless program. The
// game's debug log is on the output too (the tests read it), and its log file in the build tree;
// the player's own settings are neither read nor written.
inline Result RunProgram(const std::string& args) {
    std::string game = args.starts_with("profile ") ? args : "--verbose " + args;
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME=" + std::string(DS_BINARY_DIR) +
        "/e2e_state XDG_CONFIG_HOME=" + std::string(DS_BINARY_DIR) + "/e2e_config " +
        std::string(DS_BINARY_DIR) + "/src/app/drivingschool " + game + " 2>&1";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One folder per test: ctest runs tests side by side.
inline fs::path TestFolder() {
    fs::path dir = fs::path(DS_BINARY_DIR) / "e2e_scratch" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir);
    return dir;
}

// The test's folder emptied, with an empty profile folder inside.
inline fs::path Scratch() {
    fs::path dir = TestFolder();
    fs::remove_all(dir);
    fs::create_directories(dir / "profile");
    return dir;
}

inline fs::path Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
    return file;
}

inline std::string SourcePath(const std::string& relative) {
    return std::string(DS_SOURCE_DIR) + "/" + relative;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The game from its menu, headless with seed 1 and the profile folder of `dir`, playing the
// script `script` (written into `dir`).
inline Result Play(const fs::path& dir, const std::string& script) {
    return RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() +
                      " --script " + Write(dir / "script.txt", script).string());
}

// A level-alone fixture scene (tests/e2e/fixtures/) that stands in for the menu with a game
// manager and the card of track `id` of race type `kind` chosen, as text.
inline std::string LevelAloneScene(const std::string& sceneFixture, const std::string& kind,
                                   int id) {
    std::string scene = ReadText(SourcePath("tests/e2e/fixtures/" + sceneFixture));
    return Replaced(Replaced(scene, "@KIND@", kind), "@ID@", std::to_string(id));
}

// The level on its own (see LevelAloneScene), running `script`.
inline Result PlayLevelAlone(const fs::path& dir, const std::string& sceneFixture,
                             const std::string& kind, int id, const fs::path& script) {
    return RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() + " --scene " +
                      Write(dir / "level.json", LevelAloneScene(sceneFixture, kind, id)).string() +
                      " --script " + script.string());
}

// A player who has driven before, in the profile folder of `dir` (see Scratch), after a first
// run in which the garage counted the day. A new player's garage writes the profile afresh at
// every visit to the menu: what is tested against the file must not be that.
inline void ReturningPlayer(const fs::path& dir) {
    fs::path profile = dir / "profile" / "RT4418pd.txt";
    Result made = RunProgram("profile write " + profile.string() + " " +
                             SourcePath("tests/e2e/fixtures/returning_player.json"));
    ASSERT_EQ(made.code, 0) << made.output;
    Result first =
        RunProgram("--headless --seed 1 --data-dir " + (dir / "profile").string() + " --script " +
                   Write(dir / "settle.txt", "frames 1\nwait 2\n").string());
    ASSERT_EQ(first.code, 0) << first.output;
}

}  // namespace e2e
