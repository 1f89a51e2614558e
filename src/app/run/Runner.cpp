/*
 * Carries out one run from parsed options to exit code. It sets up the world, reads the script,
 * tries for a window, loads the scene, plays frames until something ends the loop, and then writes
 * what was asked for. The script is read before a window opens or a scene loads, so a bad one
 * fails early with code 2.
 */
#include "app/run/Runner.h"

#include <cmath>
#include <ostream>

#include "app/run/ScriptPlayer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace app {

std::string DefaultGameData() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("DRIVINGSCHOOL_DATA"); env && *env) return env;
    return DS_DATA_DIR;
}

int Run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks) {
    engine::World world;
    world.GetLog().AddSink([&err](const std::string& line) { err << line << "\n"; });
    if (options.seed) world.GetRandom().Seed(*options.seed);
    if (!options.dataDir.empty()) world.GetPlatform().SetDataFolder(options.dataDir);

    ScriptPlayer script;
    if (!options.script.empty()) {
        if (auto e = script.ParseFile(options.script)) {
            err << *e << "\n";
            return 2;
        }
    }

    bool windowed = false;
    if (!options.headless && hooks.openWindow) windowed = hooks.openWindow(world, options);
    if (!options.headless && !windowed) out << "drivingschool: no display, running headless\n";
    if (!windowed && !options.screenshot.empty()) {
        err << "drivingschool: --screenshot needs a window, and there is no display\n";
        return 1;
    }
    world.GetPlatform().SetHeadless(!windowed);
    // Without a window the player gets no screenshot function, and its screenshot step is then
    // skipped with a log line.
    if (windowed && hooks.screenshot) script.SetScreenshot(hooks.screenshot);

    engine::SceneManager& scenes = world.Service<engine::SceneManager>();
    std::string gameData = options.gameData.empty() ? DefaultGameData() : options.gameData;
    if (std::string e = scenes.UseDataFolder(gameData); !e.empty()) {
        err << e << "\n";
        return 1;
    }
    std::string loadError =
        options.scene.empty() ? scenes.LoadScene(0) : scenes.LoadSceneFile(options.scene);
    if (!loadError.empty()) {
        err << loadError << "\n";
        return 1;
    }

    script.SetOutput(&out);
    bool scripted = !options.script.empty();
    if (scripted) world.SetFrameInput([&script](engine::World& w) { script.Step(w); });

    // Without a script or a limit, a headless run would never end: stop after ten seconds.
    std::optional<int> frameLimit = options.frames;
    // Replaces a limit from --frames when both are given. The small subtraction stops a rounding
    // error from adding a frame: 0.5 s at 1/60 s is 30 frames, even if the division gives slightly
    // more than 30.
    if (options.seconds)
        frameLimit =
            static_cast<int>(std::ceil(*options.seconds / engine::Time::kHeadlessFrameTime - 1e-6));
    if (!windowed && !scripted && !frameLimit) frameLimit = 600;

    int frames = 0;
    while (true) {
        // Checked before the frame, so a limit of 0 plays none, and neither does a script without
        // steps.
        if (frameLimit && frames >= *frameLimit) break;
        if (scripted && script.Finished()) break;
        if (windowed) {
            // A caller that provides openWindow must provide windowFrame too, since calling an
            // empty std::function throws.
            if (!hooks.windowFrame(world)) break;
        } else {
            world.Frame(engine::Time::kHeadlessFrameTime);
        }
        ++frames;
    }

    bool shotFailed = false;
    if (windowed && !options.screenshot.empty()) {
        shotFailed = !hooks.screenshot || !hooks.screenshot(options.screenshot);
        if (shotFailed) err << "drivingschool: could not write " << options.screenshot << "\n";
    }
    // Comes before the script's failure is reported, so a failed run still shows the scene it
    // stopped in.
    if (options.dumpScene) out << scenes.Loader().Dump().dump(2) << "\n";
    if (script.Failed()) {
        err << script.Failure() << "\n";
        return 1;
    }
    if (shotFailed) return 1;
    if (!windowed)
        out << "drivingschool: ran " << frames << " frames headless (" << world.GetTime().time
            << " s of game time)\n";
    return 0;
}

}  // namespace app
