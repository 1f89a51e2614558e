#pragma once
// The steps of the test script language, in one table: the script player's own (wait, press,
// expect, ...) and those layers above the engine add (the vehicle package adds driving steps,
// for example). The player looks every step up here, and its help lists them all.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct ScriptContext {
    ScriptContext(World& w, std::vector<std::string> words, std::string err = {}, int wait = 0)
        : world(w), args(std::move(words)), error(std::move(err)), waitFrames(wait) {}

    World& world;
    std::vector<std::string> args;  // the words after the step's name, quotes removed
    std::string error;              // what went wrong, when the step returns false
    int waitFrames = 0;             // frames to let pass before the next step
    // What the player lends its own steps: where output goes, the window's screenshot writer
    // (none headless), and whether the step ended the script.
    std::ostream* out = nullptr;
    std::function<bool(const std::string&)> screenshot;
    bool quit = false;
    // Set when the error is a whole sentence that says itself which step failed; otherwise the
    // player puts the step's name before it.
    bool errorNamesStep = false;
};

struct ScriptStepInfo {
    std::string name;
    std::string
        usage;  // for --help: "autopilot PATH X Y Z  hands the wheel to ...", a line per form
    std::function<bool(ScriptContext&)> run;
};

class ScriptSteps {
public:
    static bool Add(ScriptStepInfo step);
    static const ScriptStepInfo* Find(std::string_view name);
    static const std::vector<ScriptStepInfo>& All();
};

}  // namespace engine
