#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::Write(std::string_view line) {
    // Keep a bounded history so a long run that logs every frame cannot grow without end.
    constexpr size_t kMaxLines = 100000;
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
    lines_.emplace_back(line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    for (auto& s : sinks_) s(lines_.back());
}

void Log::Tell(std::string_view line) {
    Write(line);
    for (auto& s : playerSinks_) s(lines_.back());
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
