#pragma once
// The level on its own, as the end-to-end fixture places it, for a race type and track id: the
// scene text the benches load.
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

inline std::string LevelAloneText(const std::string& kind, int track) {
    std::ifstream f(std::string(DS_SOURCE_DIR) + "/tests/e2e/fixtures/level_alone.json");
    std::stringstream s;
    s << f.rdbuf();
    std::string text = s.str();
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"@KIND@", kind}, {"@ID@", std::to_string(track)}})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
            text.replace(at, from.size(), to);
    return text;
}
