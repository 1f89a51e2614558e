#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The debug log. Lines are kept so tests can read them; they are also echoed to stderr unless
// the echo is switched off.
class Log {
public:
    // A debug line: the log file (and the terminal with --verbose).
    void Write(std::string_view line);
    // A line the player should see as well: a warning, an error, where a file was written. It
    // goes wherever debug lines go, and to the listeners added with AddPlayerSink.
    void Tell(std::string_view line);
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }
    void SetEcho(bool echo) { echo_ = echo; }
    // Extra listeners (the app's console, a script's output file).
    void AddSink(std::function<void(const std::string&)> sink) {
        sinks_.push_back(std::move(sink));
    }
    void AddPlayerSink(std::function<void(const std::string&)> sink) {
        playerSinks_.push_back(std::move(sink));
    }

private:
    std::vector<std::string> lines_;
    std::vector<std::function<void(const std::string&)>> sinks_;
    std::vector<std::function<void(const std::string&)>> playerSinks_;
    bool echo_ = false;
};

}  // namespace engine
