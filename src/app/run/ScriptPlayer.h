#pragma once
// Plays a test script against a running world, one frame at a time, the way a tester would:
// wait, press buttons by path, move sliders, expect texts, flags and field values, dump.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
};

class ScriptPlayer {
public:
    // Parses the script; returns an error message ("file:line: ...") or nullopt.
    std::optional<std::string> Parse(const std::string& text, std::string name);
    std::optional<std::string> ParseFile(const std::filesystem::path& file);

    // Runs steps until one waits or the script ends. Call once per frame, in the input phase.
    void Step(engine::World& world);

    bool Finished() const { return finished_; }
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    void SetOutput(std::ostream* out) { out_ = out; }
    // The window hands in its screenshot writer; headless runs have none.
    void SetScreenshot(std::function<bool(const std::string&)> shot) {
        screenshot_ = std::move(shot);
    }

    // The language, for --help.
    static std::string Help();

private:
    bool Run(engine::World& world, const ScriptLine& line);
    void Fail(const ScriptLine& line, const std::string& what);

    std::string name_;
    std::vector<ScriptLine> lines_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    bool finished_ = false;
    std::string failure_;
    std::ostream* out_ = nullptr;
    std::function<bool(const std::string&)> screenshot_;
};

// Splits a script line into words; double quotes group words, \" and \\ escape.
std::optional<std::vector<std::string>> SplitWords(const std::string& line);

}  // namespace app
