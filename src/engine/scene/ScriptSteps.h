#pragma once
// Steps that layers above the engine add to the test script language (the vehicle package adds
// driving steps, for example). The script player in the program looks them up by name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct ScriptContext {
    World& world;
    std::vector<std::string> args;  // the words after the step's name, quotes removed
    std::string error;              // what went wrong, when the step returns false
    int waitFrames = 0;             // frames to let pass before the next step
};

struct ScriptStepInfo {
    std::string name;
    std::string usage;  // one line for --help: "autopilot PATH X Y Z  hands the wheel to ..."
    std::function<bool(ScriptContext&)> run;
};

class ScriptSteps {
public:
    static bool Add(ScriptStepInfo step);
    static const ScriptStepInfo* Find(std::string_view name);
    static const std::vector<ScriptStepInfo>& All();
};

}  // namespace engine
