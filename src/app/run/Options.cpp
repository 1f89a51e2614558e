/*
 * Turns the program's arguments into an Options record and builds the texts for the version and
 * the help. ParseOptions walks the arguments once, checks each value as it is stored, and tests
 * the combinations that cannot go together only after the last one. Its result is an error
 * message, so an empty optional means success. Usage describes the same options and Run's exit
 * codes by hand, so a change to either has to be made there too.
 */
#include "app/run/Options.h"

#include <limits>

#include "app/run/NumberArgs.h"
#include "app/run/ScriptPlayer.h"

namespace app {

// On an error, out keeps whatever was stored before the bad argument, so it should be used only
// when nothing is returned. A repeated option overwrites its earlier value. --help and --version
// only set their flags, so a bad argument after them is still an error.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        // "--option=value" is the same as "--option value".
        std::string a = args[i];
        std::optional<std::string> attached;
        // Only the first '=' splits, so "--scene=a=b" gives the option "--scene" and the value
        // "a=b". The value is copied out before a is cut short; the other order would lose it.
        if (size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
            attached = a.substr(eq + 1);
            a.resize(eq);
        }
        // An empty value would quietly mean the default: for --data-dir, the player's real folder.
        auto value = [&](std::string& v) -> std::optional<std::string> {
            // An attached value leaves i alone, so the next argument is read as an option of its
            // own.
            if (attached) {
                if (attached->empty()) return a + " needs a value, not an empty one";
                v = *attached;
                return std::nullopt;
            }
            if (i + 1 >= args.size()) return a + " needs a value";
            if (args[i + 1].empty()) return a + " needs a value, not an empty one";
            // Moving i on here keeps the loop from reading the value as an option. The next
            // argument is taken whatever it looks like: "--scene --headless" names a scene
            // "--headless" and sets no flag.
            v = args[++i];
            return std::nullopt;
        };
        auto flag = [&](bool& f) -> std::optional<std::string> {
            // Without this, "--headless=false" would turn headless on.
            if (attached) return a + " takes no value";
            f = true;
            return std::nullopt;
        };
        std::string v;
        if (a == "--headless") {
            if (auto e = flag(out.headless)) return e;
        } else if (a == "--help" || a == "-h") {
            if (auto e = flag(out.help)) return e;
        } else if (a == "--version") {
            if (auto e = flag(out.version)) return e;
        } else if (a == "--verbose") {
            if (auto e = flag(out.verbose)) return e;
        } else if (a == "--dump-scene") {
            if (auto e = flag(out.dumpScene)) return e;
        } else if (a == "--seconds") {
            if (auto e = value(v)) return e;
            auto s = ParseReal(v);
            // The empty result is tested first, since *s may be read only when there is a number.
            // Zero passes. At 1/60 s a frame, the cap of 1000000 seconds comes to 60 million
            // frames, which still fits the int that Run counts in.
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
            // The cast loses nothing: ParseCount has already refused anything above kMaxFrames,
            // 100 million, and a 32-bit int holds about 2.1 billion.
            out.frames = static_cast<int>(*n);
        } else if (a == "--seed") {
            if (auto e = value(v)) return e;
            // ParseCount works in int64_t, so seeds stop at 9223372036854775807 although the field
            // is unsigned; none is negative, so the cast below keeps the value.
            auto n = ParseCount(v, std::numeric_limits<int64_t>::max());
            if (!n) return a + " expects a whole number that is not negative, not \"" + v + "\"";
            out.seed = static_cast<uint64_t>(*n);
        } else if (a == "--data-dir") {
            // Text options are written straight into out, with no check here that the file or
            // folder exists.
            if (auto e = value(out.dataDir)) return e;
        } else if (a == "--game-data") {
            if (auto e = value(out.gameData)) return e;
        } else if (a == "--scene") {
            if (auto e = value(out.scene)) return e;
        } else if (a == "--script") {
            if (auto e = value(out.script)) return e;
        } else if (a == "--screenshot") {
            if (auto e = value(out.screenshot)) return e;
        } else if (a == "--replay") {
            if (auto e = value(out.replay)) return e;
        } else {
            return "unknown option \"" + a + "\" (see --help)";
        }
    }
    // Tested after the loop so that the order of the options does not matter.
    if (!out.replay.empty() && !out.scene.empty())
        return "--replay starts from the menu, as the drive did; it takes no --scene";
    if (out.headless && !out.screenshot.empty())
        return "--screenshot needs a window, and --headless runs without one";
    return std::nullopt;
}

// The leading std::string makes the + join text; the line break is already included for printing.
std::string Version() {
    return std::string("drivingschool ") + DS_VERSION + "\n";
}

// The literals merge into one at compile time, and the script help is added when called.
// ParseOptions knows no "profile" word and would refuse it as an unknown option, so that form must
// be handled before it is called.
std::string Usage() {
    return "Usage: drivingschool [options]\n"
           "       drivingschool profile show FILE | profile write FILE [JSON]\n"
           "\n"
           "Options take their value as \"--option value\" or \"--option=value\".\n"
           "  --headless         run without a window (also when there is no display)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of game time\n"
           "  --data-dir DIR     the player's data folder (default $XDG_DATA_HOME/drivingschool)\n"
           "  --game-data DIR    the game's scenes, models and settings (default\n"
           "                     $DRIVINGSCHOOL_DATA when set, otherwise beside the program:\n"
           "                     ../share/drivingschool installed, the source's data/ when\n"
           "                     run from the build tree)\n"
           "  --seed N           seed the random numbers, so runs repeat\n"
           "  --scene FILE       start from this scene file instead of scene 0\n"
           "  --script FILE      play a test script (see below); the run ends with it\n"
           "  --dump-scene       print the scene as JSON when the run ends\n"
           "  --screenshot FILE  save the last frame as PNG (window only; an error headless)\n"
           "  --replay FILE      play a recorded drive (a .dsr file from the replays folder of\n"
           "                     the player's data) from the menu, in the window or headless;\n"
           "                     it ends with the drive, printing where the car stopped and a\n"
           "                     hash of the final state. It pays and saves nothing: without\n"
           "                     --data-dir it plays in a fresh folder of its own\n"
           "  --verbose          show the game's debug log on the terminal as well\n"
           "  --version          the game's version\n"
           "  --help             this text\n"
           "\n"
           "The debug log goes to $XDG_STATE_HOME/drivingschool/drivingschool.log (the last few\n"
           "runs are kept); warnings and errors also reach the terminal.\n"
           "\n"
           "Environment: DRIVINGSCHOOL_DATA names the game's data folder, as --game-data does.\n"
           "\n"
           "Headless runs step with a fixed frame time of 1/60 s.\n"
           "\n"
           "Exit codes:\n"
           "  0  done\n"
           "  1  a script expectation, the --scene file or a screenshot failed\n"
           "  2  bad command line or script\n"
           "  3  a display but no usable window (no OpenGL 3.3, no UI font): fix the graphics\n"
           "     driver or install fonts-dejavu-core, or run with --headless\n"
           "  4  the game's data cannot be found or read: reinstall, or name it with --game-data\n"
           "  5  with a window, the player's data folder cannot be made or written: fix it, or\n"
           "     name another with --data-dir\n"
           "  6  a save of the profile failed during the run (the game said so); the profile\n"
           "     holds the last save that worked: free disk space or fix the folder's rights\n"
           "  7  --replay: the drive was recorded on other game data, so it was not played\n"
           "With --replay, 1 means the drive did not end in the state it was recorded with, and\n"
           "2 that the file is not a replay this game can play (the message says why).\n"
           "With a display, the message of 3, 4 and 5 is shown in a message box too, unless the\n"
           "environment variable DS_NO_DIALOGS is set (tests and scripts set it).\n"
           "\n" +
           ScriptPlayer::Help() +
           "\nExample: drivingschool --headless --script data/scripts/example.txt\n";
}

}  // namespace app
