// The drivingschool program, run the way testers and CI run it.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;

// Only joins a name to the test's folder and creates nothing. Unlike e2e::Scratch(), it takes a
// name, so the helpers below can agree on a place without passing a path around.
fs::path Scratch(const std::string& name) {
    return e2e::TestFolder() / name;
}

std::string Fixture(const char* name) {
    return std::string(DS_SOURCE_DIR) + "/tests/e2e/fixtures/" + name;
}

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// program is started on it.
fs::path WriteScript(const std::string& name, const std::string& text) {
    fs::path file = Scratch(name);
    std::ofstream(file) << text;
    return file;
}

// Starts with a space so that it can be appended straight after another option.
std::string DataDir() {
    return " --data-dir " + Scratch("profile").string();
}

}  // namespace

TEST(Runner, ExampleScriptPassesHeadless) {
    Result r = RunProgram("--headless" + DataDir() + " --script " + std::string(DS_SOURCE_DIR) +
                          "/data/scripts/example.txt");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the menu is up"), std::string::npos) << r.output;
}

TEST(Runner, AFailedExpectationExitsNonZeroAndSaysWhat) {
    fs::path script = WriteScript("fails.txt",
                                  "frames 2\nexpect active Canvas/Intro true\n"
                                  "expect active Canvas/Garage true\nlog never reached\n");
    Result r = RunProgram("--headless" + DataDir() + " --scene " + Fixture("two_screens.json") +
                          " --script " + script.string());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("fails.txt:3: expected Canvas/Garage to be active, but it is inactive"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("never reached"), std::string::npos);
}

TEST(Runner, CommandLineErrorsAndHelp) {
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    // Each row checks one exit code and one piece of the output, which is why --help appears
    // several times. Wrong options and unreadable scripts give 2, an unreadable scene 1,
    // unreadable game data 4. The numbers probe the edges: 2147483648 is one more than a signed
    // 32-bit integer holds, and 1e-320 is too small for a normal double but still a valid time,
    // giving 0 frames. A screenshot is refused with 2 when --headless rules out a window, but with
    // 1 when there is merely no display.
    const Case cases[] = {
        {"--help", 0, "expect text PATH"},
        {"--frames", 2, "--frames needs a value"},
        {"--frames -3", 2, "not negative"},
        {"--bogus", 2, "unknown option \"--bogus\""},
        {"--headless --scene /nonexistent.json", 1, "cannot read the scene file"},
        {"--headless --script /nonexistent.txt", 2, "cannot read the script"},
        {"--headless --frames 3", 0, "ran 3 frames headless"},
        {"--headless --frames=3", 0, "ran 3 frames headless"},
        {"--version", 0, "drivingschool 1."},
        {"--help", 0, "DRIVINGSCHOOL_DATA"},
        {"--frames 2", 0, "no display, running headless"},
        {"--headless --data-dir ''", 2, "--data-dir needs a value, not an empty one"},
        {"--headless --seconds 40000000", 2, "at most 1000000, not \"40000000\""},
        {"--headless --seconds 1e12", 2, "at most 1000000, not \"1e12\""},
        {"--headless --seconds 1e-320", 0, "ran 0 frames headless"},
        {"--headless --frames 2147483648", 2, "at most 100000000"},
        {"--headless --frames 1 --screenshot x.png", 2, "--screenshot needs a window"},
        {"--frames 1 --screenshot x.png", 1,
         "--screenshot needs a window, and there is no display"},
        {"--help", 0, "6  a save of the profile failed"},
        {"--headless --frames 1 --game-data /nonexistent", 4,
         "/nonexistent cannot be read. Reinstall the game"},
    };
    for (const Case& c : cases) {
        // The data folder comes first, so the row for an empty --data-dir passes that option a
        // second time, and the empty value must still be refused.
        Result r = RunProgram(DataDir() + " " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Runner, DumpSceneWritesTheLiveScene) {
    Result r = RunProgram("--headless --frames 1 --dump-scene" + DataDir() + " --scene " +
                          Fixture("two_screens.json"));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("\"name\": \"Garage\""), std::string::npos) << r.output;
}

// The profile may be no larger than `limit` bytes, so a purchase's save is refused by the disk.
TEST(Runner, ARunWhoseSaveFailedEndsWithItsOwnCode) {
    fs::path dir = e2e::Scratch();
    // The expectation for the notice is the sixth line, counted from `clock advance 0`, which is
    // why the case without a limit looks for buy.txt:6:. Keep the two in step.
    fs::path script = WriteScript("buy.txt", R"(clock advance 0
frames 2
press GarageCanvas/Next
press GarageCanvas/Buy/BuyCash
frames 1
expect text SaveNotice/Panel/Text "Progress could not be saved"
)");
    fs::path input =
        e2e::Write(dir / "start.json", R"({"cash": 12000, "races": 2, "OwnedCars": [{"Id": 1}]})");
    // The starting profile is written without any limit, so that only the save after the purchase
    // can run into it.
    ASSERT_EQ(RunProgram("profile write " + (dir / "profile/RT4418pd.txt").string() + " " +
                         input.string())
                  .code,
              0);
    struct Case {
        const char* limit;
        int code;
        const char* says;
    };
    for (const Case& c : {Case{"--fsize=200", 6, "progress could not be saved in this run"},
                          Case{"--fsize=unlimited", 1, "buy.txt:6:"}}) {
        // The command is put together here because prlimit has to start the program for the limit
        // to apply to it. Writing past the limit raises SIGXFSZ, which kills a process by default,
        // so exit code 6 also shows that the program survives it. Both display variables are
        // removed, and 2>&1 is needed because popen reads standard output only.
        std::string cmd = std::string("prlimit ") + c.limit +
                          " env -u DISPLAY -u WAYLAND_DISPLAY " + DS_BINARY_DIR +
                          "/src/app/drivingschool --headless --data-dir " +
                          (dir / "profile").string() + " --scene " + Fixture("garage_menu.json") +
                          " --script " + script.string() + " 2>&1";
        Result r{-1, {}};
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::array<char, 4096> buf{};
        // Reads to the end before pclose, so the program cannot block on a full pipe. The length
        // is passed along because fread adds no terminating zero.
        for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
            r.output.append(buf.data(), n);
        int status = pclose(p);
        // pclose returns a wait status, not an exit code. A run ended by a signal becomes -1,
        // which matches neither case and so fails the test.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_EQ(r.code, c.code) << c.limit << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.limit << "\n" << r.output;
    }
}
