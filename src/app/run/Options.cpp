#include "app/run/Options.h"

#include <cmath>

#include "app/run/ScriptPlayer.h"

namespace app {

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return a + " needs a value";
            v = args[++i];
            return std::nullopt;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--dump-scene") {
            out.dumpScene = true;
        } else if (a == "--frames" || a == "--seconds" || a == "--seed") {
            if (auto e = value(v)) return e;
            try {
                size_t used = 0;
                if (a == "--seconds") {
                    double s = std::stod(v, &used);
                    if (used != v.size() || !(s >= 0) || !std::isfinite(s)) throw 0;
                    out.seconds = s;
                } else {
                    long long n = std::stoll(v, &used);
                    if (used != v.size() || n < 0) throw 0;
                    if (a == "--frames") {
                        if (n > 100000000) throw 0;
                        out.frames = static_cast<int>(n);
                    } else {
                        out.seed = static_cast<uint64_t>(n);
                    }
                }
            } catch (...) {
                return a + " expects a number that is not negative, not \"" + v + "\"";
            }
        } else if (a == "--data-dir") {
            if (auto e = value(out.dataDir)) return e;
        } else if (a == "--game-data") {
            if (auto e = value(out.gameData)) return e;
        } else if (a == "--scene") {
            if (auto e = value(out.scene)) return e;
        } else if (a == "--script") {
            if (auto e = value(out.script)) return e;
        } else if (a == "--screenshot") {
            if (auto e = value(out.screenshot)) return e;
        } else {
            return "unknown option \"" + a + "\" (see --help)";
        }
    }
    return std::nullopt;
}

std::string Usage() {
    return "Usage: drivingschool [options]\n"
           "       drivingschool profile show FILE | profile write FILE [JSON]\n"
           "\n"
           "  --headless         run without a window (also when there is no display)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of game time\n"
           "  --data-dir DIR     the player's data folder (default $XDG_DATA_HOME/drivingschool)\n"
           "  --game-data DIR    the game's scenes and settings (default the built-in data "
           "folder)\n"
           "  --seed N           seed the random numbers, so runs repeat\n"
           "  --scene FILE       start from this scene file instead of scene 0\n"
           "  --script FILE      play a test script (see below); the run ends with it\n"
           "  --dump-scene       print the scene as JSON when the run ends\n"
           "  --screenshot FILE  save the last frame as PNG (window only)\n"
           "  --help             this text\n"
           "\n"
           "Headless runs step with a fixed frame time of 1/60 s. Exit codes: 0 done, 1 a script\n"
           "expectation or a scene failed, 2 bad command line.\n"
           "\n" +
           ScriptPlayer::Help() +
           "\nExample: drivingschool --headless --script data/scripts/example.txt\n";
}

}  // namespace app
