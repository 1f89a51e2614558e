/*
 * Turns the argument list into an Options value in one pass from left to right, and builds the
 * help text. An option that takes a value consumes the argument after it, and the first bad
 * argument ends the pass with a message. Rules that involve two options are checked after the
 * pass, so their order on the command line does not matter. The caller gets nullopt for success;
 * after an error, out still holds what was read before it.
 */
#include "app/run/Options.h"

#include <limits>

#include "app/run/NumberArgs.h"
#include "app/run/ScriptPlayer.h"

namespace app {

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty value would quietly mean the default: for --data-dir, the player's real folder.
        auto value = [&](std::string& v) -> std::optional<std::string> {
            // The result is the error, so nullopt means that v was filled.
            if (i + 1 >= args.size()) return a + " needs a value";
            if (args[i + 1].empty()) return a + " needs a value, not an empty one";
            // Moves i onto the value, so the loop's own ++i goes on to the next option. The value
            // is taken as it stands: "--scene --help" names a scene file called "--help".
            v = args[++i];
            return std::nullopt;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad argument later on is still reported as an error.
            out.help = true;
        } else if (a == "--dump-scene") {
            out.dumpScene = true;
        } else if (a == "--seconds") {
            if (auto e = value(v)) return e;
            auto s = ParseReal(v);
            // ParseReal has already refused infinities and NaN, so the range is the only thing
            // left to check. "1e3" is accepted as 1000.
            if (!s || *s < 0 || *s > kMaxSeconds)
                return a + " expects a number that is not negative, at most " +
                       std::to_string(static_cast<int64_t>(kMaxSeconds)) + ", not \"" + v + "\"";
            out.seconds = *s;
        } else if (a == "--frames") {
            if (auto e = value(v)) return e;
            auto n = ParseCount(v, kMaxFrames);
            if (!n)
                return a + " expects a whole number that is not negative, at most " +
                       std::to_string(kMaxFrames) + ", not \"" + v + "\"";
            // The cast cannot overflow: the limit of 100 million fits an int.
            out.frames = static_cast<int>(*n);
        } else if (a == "--seed") {
            if (auto e = value(v)) return e;
            auto n = ParseCount(v, std::numeric_limits<int64_t>::max());
            if (!n) return a + " expects a whole number that is not negative, not \"" + v + "\"";
            // Seeds are read as signed 64-bit numbers that are not negative, so the cast to
            // unsigned keeps the value.
            out.seed = static_cast<uint64_t>(*n);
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
    if (out.headless && !out.screenshot.empty())
        return "--screenshot needs a window, and --headless runs without one";
    return std::nullopt;
}

std::string Usage() {
    // The list of script steps comes from ScriptPlayer, so steps added there need no change here.
    // The exit codes named below are the values Run returns and must be kept in step with it.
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
           "  --screenshot FILE  save the last frame as PNG (window only; an error headless)\n"
           "  --help             this text\n"
           "\n"
           "Headless runs step with a fixed frame time of 1/60 s. Exit codes: 0 done, 1 a script\n"
           "expectation, a scene or the screenshot failed, 2 bad command line or script.\n"
           "\n" +
           ScriptPlayer::Help() +
           "\nExample: drivingschool --headless --script data/scripts/example.txt\n";
}

}  // namespace app
