#include "app/run/Runner.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <random>
#include <sstream>

#include "app/run/ScriptPlayer.h"
#include "engine/platform/Files.h"
#include "engine/platform/GameDataFolder.h"
#include "engine/platform/LogFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/missions/ReplayPlayer.h"
#include "game/missions/ReplayRecorder.h"
#include "game/missions/ReplayStore.h"

namespace app {

engine::GameDataSearch SearchGameData() {
    namespace fs = std::filesystem;
    // A folder the player named is the only one tried: a wrong one should say so, not be
    // passed over for another copy of the data.
    if (const char* env = std::getenv("DRIVINGSCHOOL_DATA"); env && *env)
        return engine::FindGameData({}, {fs::absolute(env)});
    // Installed, the data sits at a fixed place from the program; in the build tree, in the
    // source folder it was built from. A copy taken out of the build tree does not fall back on
    // the source folder: it would play whatever that folder holds by then.
    fs::path program = engine::ProgramFolder();
    std::vector<fs::path> candidates{DS_INSTALLED_DATA};
    const fs::path buildTree = DS_BUILD_TREE;
    if (std::mismatch(buildTree.begin(), buildTree.end(), program.begin(), program.end()).first ==
        buildTree.end())
        candidates.emplace_back(DS_DATA_DIR);
    return engine::FindGameData(program, candidates);
}

namespace {

// What the world logs when a step stopped because the profile could not be written; the
// player saw it in the game, and the run's exit code says so too.
bool NamesAFailedSave(const std::string& line) {
    return line.find("the profile could not be written") != std::string::npos;
}

// A data folder of the run's own, gone when the run ends: watching a replay touches nothing of
// the player's.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::random_device entropy;
        std::error_code ec;
        for (int tries = 0; tries < 16 && path.empty(); ++tries) {
            std::filesystem::path p = std::filesystem::temp_directory_path(ec) /
                                      ("drivingschool-replay-" + std::to_string(entropy()));
            if (!ec && std::filesystem::create_directory(p, ec)) path = p;
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

std::string Hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex << std::setw(16) << std::setfill('0') << v;
    return s.str();
}

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks) {
    // Declared first so they outlive the world, which may still log as it goes.
    engine::LogFile logFile;
    std::atomic<bool> saveFailed{false};
    engine::World world;
    world.GetLog().AddSink([&saveFailed](const std::string& line) {
        if (NamesAFailedSave(line)) saveFailed = true;
    });
    if (std::string why; logFile.Open(engine::DefaultStateFolder(), why))
        world.GetLog().AddSink([&logFile](const std::string& line) { logFile.Write(line); });
    else
        err << "drivingschool: no log file in this run: " << why << "\n";
    auto toTerminal = [&err](const std::string& line) { err << line << "\n"; };
    if (options.verbose)
        world.GetLog().AddSink(toTerminal);
    else
        world.GetLog().AddPlayerSink(toTerminal);
    if (options.seed) world.GetRandom().Seed(*options.seed);
    if (!options.dataDir.empty()) world.GetPlatform().SetDataFolder(options.dataDir);

    std::optional<game::Replay> replay;
    std::optional<ScratchFolder> scratch;
    if (!options.replay.empty()) {
        std::string why;
        replay = game::ReplayStore::LoadFile(options.replay, why);
        if (!replay) {
            err << "drivingschool: cannot play the replay " << why << "\n";
            return 2;
        }
        if (options.dataDir.empty()) {
            scratch.emplace();
            if (scratch->path.empty()) {
                err << "drivingschool: no scratch folder to play the replay in\n";
                return kExitDataFolder;
            }
            world.GetPlatform().SetDataFolder(scratch->path);
        }
    }

    ScriptPlayer script;
    if (!options.script.empty()) {
        if (auto e = script.ParseFile(options.script)) {
            err << *e << "\n";
            return 2;
        }
    }

    bool windowed = false;
    std::string windowFailure;
    if (!options.headless && hooks.openWindow)
        windowed = hooks.openWindow(world, options, windowFailure);
    // A player at a display sees why the game stopped there, not only on a terminal they may
    // not have.
    const bool atDisplay = windowed || !windowFailure.empty();
    auto fail = [&](int code, const std::string& message) {
        err << "drivingschool: " << message << "\n";
        if (atDisplay && hooks.showFailure) hooks.showFailure(message);
        return code;
    };
    // Headless only for want of a display: a display the game cannot draw on is the player's
    // to fix, and a run that quietly drew nothing would look like success.
    if (!windowFailure.empty()) return fail(kExitNoWindow, windowFailure);
    if (!options.headless && !windowed) out << "drivingschool: no display, running headless\n";
    if (!windowed && !options.screenshot.empty()) {
        err << "drivingschool: --screenshot needs a window, and there is no display\n";
        return 1;
    }
    world.GetPlatform().SetHeadless(!windowed);
    if (windowed && hooks.screenshot) script.SetScreenshot(hooks.screenshot);

    engine::SceneManager& scenes = world.Service<engine::SceneManager>();
    std::string gameData = options.gameData;
    if (gameData.empty()) {
        engine::GameDataSearch search = SearchGameData();
        if (search.found.empty()) return fail(kExitGameData, engine::GameDataNotFound(search));
        gameData = search.found.string();
    }
    const std::string damagedData =
        ": the game's data in " + gameData +
        " cannot be read. Reinstall the game, or name a good copy with --game-data DIR";
    if (std::string e = scenes.UseDataFolder(gameData); !e.empty())
        return fail(kExitGameData, e + damagedData);
    // Someone at the window would play for nothing in a folder that takes no saves; scripts
    // and headless runs go on without saving, and the game says so.
    if (std::string why; windowed && !engine::WritableFolder(world.GetPlatform().DataFolder(), why))
        return fail(
            kExitDataFolder,
            "the player's data folder cannot be used (" + why +
                "). Make it a folder you can write to, or name another with --data-dir DIR");
    if (options.scene.empty()) {
        if (std::string e = scenes.LoadScene(0); !e.empty())
            return fail(kExitGameData, e + damagedData);
    } else if (std::string e = scenes.LoadSceneFile(options.scene); !e.empty()) {
        err << e << "\n";
        return 1;
    }

    game::ReplayPlayer* player = nullptr;
    if (replay) {
        player = &game::StartReplay(world, std::move(*replay));
        if (player->OtherGameData())
            return fail(kExitOtherGameData,
                        player->Error() + ". Play it with the game data it was recorded on");
        if (player->Finished()) return fail(2, "the replay cannot be played: " + player->Error());
    }
    // The replay's player goes away with the world; a plain pointer is safe until then.
    auto replayOver = [&] { return player && player->Finished(); };

    script.SetOutput(&out);
    bool scripted = !options.script.empty();
    if (scripted) world.SetFrameInput([&script](engine::World& w) { script.Step(w); });

    // Without a script or a limit, a headless run would never end: stop after ten seconds.
    std::optional<int> frameLimit = options.frames;
    if (options.seconds)
        frameLimit =
            static_cast<int>(std::ceil(*options.seconds / engine::Time::kHeadlessFrameTime - 1e-6));
    if (!windowed && !scripted && !frameLimit) frameLimit = 600;
    // A replay ends with its last step; the menu and the load before it take a few seconds.
    if (player && !options.frames && !options.seconds)
        frameLimit = static_cast<int>(player->GetReplay().steps.size()) + 60 * 60;

    int frames = 0;
    bool frameLimitHit = false;
    while (true) {
        if (frameLimit && frames >= *frameLimit) {
            frameLimitHit = true;
            break;
        }
        if (scripted && script.Finished()) break;
        if (replayOver()) break;
        if (windowed) {
            if (!hooks.windowFrame(world)) break;
        } else {
            world.Frame(engine::Time::kHeadlessFrameTime);
        }
        ++frames;
    }

    // Quitting leaves the track: the drive so far is kept.
    game::KeepUnfinishedRuns(world);

    bool shotFailed = false;
    if (windowed && !options.screenshot.empty()) {
        shotFailed = !hooks.screenshot || !hooks.screenshot(options.screenshot);
        if (shotFailed) err << "drivingschool: could not write " << options.screenshot << "\n";
    }
    if (options.dumpScene) out << scenes.Loader().Dump().dump(2) << "\n";
    if (script.Failed()) {
        err << script.Failure() << "\n";
        return 1;
    }
    if (shotFailed) return 1;
    if (player) {
        const engine::Vec3 at = player->FinalPosition();
        const game::Replay& r = player->GetReplay();
        const std::string played = std::to_string(player->StepsPlayed()) + " of " +
                                   std::to_string(r.steps.size()) + " steps played";
        // Closing the window stops the watching; only a run left to itself must reach the end.
        if (!player->Finished() && windowed && !frameLimitHit) {
            out << "replay: stopped, " << played << "\n";
            return 0;
        }
        if (!player->Finished()) return fail(1, "the replay did not end: " + played);
        if (player->GetStage() == game::ReplayPlayer::Stage::Failed)
            return fail(1, "the replay cannot be played: " + player->Error());
        out << "replay: final position " << at.x << " " << at.y << " " << at.z << "\n"
            << "replay: final state hash " << Hex(player->FinalHash()) << "\n";
        if (!player->Matches()) {
            err << "drivingschool: the replay ended in another state than it was recorded in"
                << " (hash " << Hex(r.finalHash) << ", position " << r.finalPosition[0] << " "
                << r.finalPosition[1] << " " << r.finalPosition[2] << ")\n";
            return 1;
        }
    }
    if (!windowed)
        out << "drivingschool: ran " << frames << " frames headless (" << world.GetTime().time
            << " s of game time)\n";
    if (saveFailed) {
        err << "drivingschool: progress could not be saved in this run; the profile in "
            << world.GetPlatform().DataFolderText()
            << " holds the last save that worked. Free space on its disk or make it writable\n";
        return kExitSaveFailed;
    }
    return 0;
}

}  // namespace app
