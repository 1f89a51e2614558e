#pragma once
// The drivingschool program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool verbose = false;           // the debug log on the terminal too
    std::optional<int> frames;      // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    std::string dataDir;            // the player's data folder (profile); default XDG
    std::string gameData;           // scenes and settings; default the build's data folder
    std::optional<uint64_t> seed;
    std::string scene;  // a scene file to start from instead of scene 0
    std::string script;
    bool dumpScene = false;  // print the scene as JSON when the run ends
    std::string screenshot;  // window: save the last frame here
    std::string replay;      // a recorded drive to play from the menu
};

// Parses argv[1..]; returns an error message on bad input.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out);
std::string Usage();
std::string Version();

}  // namespace app
