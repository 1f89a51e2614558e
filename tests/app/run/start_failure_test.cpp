// A run that cannot start says why in one message, on stderr and, for a player at a display,
// in a message box; each cause has its exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/run/Runner.h"

namespace fs = std::filesystem;

// app::Run is called in this process, with hooks in place of the window, its frames and the
// message box, so every case runs without a real display.
TEST(StartFailure, OneMessageOnStderrAndInABoxAtADisplay) {
    // As the openWindow hook plays them, None refuses without a reason, Unusable refuses and fills
    // in failure, and Window succeeds.
    enum class Display { None, Unusable, Window };
    struct Case {
        const char* name;
        bool headless;
        Display display;
        const char* gameData;  // relative to the scratch folder; nullptr: the game's own
        bool dataFolderIsAFile;
        int code;
        const char* says;  // nullptr: runs, and shows no box
    };
    const Case cases[] = {
        {"no OpenGL 3.3", false, Display::Unusable, nullptr, false, app::kExitNoWindow,
         "needs OpenGL 3.3"},
        {"no game data, windowed", false, Display::Window, "missing", false, app::kExitGameData,
         "Reinstall the game"},
        {"damaged game data", false, Display::Window, "damaged", false, app::kExitGameData,
         "cannot be read. Reinstall the game"},
        {"unusable data folder", false, Display::Window, nullptr, true, app::kExitDataFolder,
         "--data-dir"},
        {"no game data, headless", true, Display::None, "missing", false, app::kExitGameData,
         nullptr},
        {"no game data, no display", false, Display::None, "missing", false, app::kExitGameData,
         nullptr},
        {"unusable data folder, headless", true, Display::None, nullptr, true, 0, nullptr},
        {"all there", false, Display::Window, nullptr, false, 0, nullptr},
    };
    fs::path dir = fs::path(DS_BINARY_DIR) / "app_scratch" / "start_failure";
    // Leftovers of an earlier run would spoil the cases: "missing" must not exist, and "a-file"
    // must be a file.
    fs::remove_all(dir);
    fs::create_directories(dir / "damaged" / "scenes");
    // The JSON breaks off inside its list, so the file is there but cannot be parsed, unlike the
    // "missing" folder, which is never created.
    std::ofstream(dir / "damaged" / "scenes" / "build.json") << "{ \"scenes\": ";
    std::ofstream(dir / "a-file") << "where the data folder should be";
    // The variable holds for the whole process, so it is unset after the loop for the tests that
    // follow.
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Options options;
        options.headless = c.headless;
        options.frames = 1;
        options.gameData = c.gameData ? (dir / c.gameData).string() : DS_SOURCE_DIR "/data";
        options.dataDir = (dir / (c.dataFolderIsAFile ? "a-file" : "profile")).string();
        options.configDir = (dir / "config").string();
        options.scene = DS_SOURCE_DIR "/tests/e2e/fixtures/two_screens.json";
        std::vector<std::string> shown;
        app::RunHooks hooks;
        hooks.openWindow = [&](engine::World&, const app::Options&, std::string& failure) {
            if (c.display == Display::Unusable)
                failure = "the graphics driver offers OpenGL 3.0: the game needs OpenGL 3.3";
            return c.display == Display::Window;
        };
        hooks.windowFrame = [](engine::World&) { return false; };
        hooks.showFailure = [&shown](const std::string& message) { shown.push_back(message); };
        std::ostringstream out, err;
        EXPECT_EQ(app::Run(options, out, err, hooks), c.code) << err.str();
        // With no text to look for, or no display, the box must stay away; those cases are
        // otherwise judged by their exit code alone.
        if (c.says && c.display != Display::None) {
            // This has to be an ASSERT, since shown[0] below would read past the end of an empty
            // list.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(c.says), std::string::npos) << shown[0];
            // Searching for the box's own text, with prefix and line end, ties the two outputs
            // together: stderr must carry exactly what the box said.
            EXPECT_NE(err.str().find("drivingschool: " + shown[0] + "\n"), std::string::npos)
                << err.str();
        } else {
            // The streamed part is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(shown.empty()) << shown.front();
        }
    }
    unsetenv("XDG_STATE_HOME");
}
