// The key map that F1 shows: every key the window binds, in words a player reads, and the same
// rows as README.md's key table.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "app/render/KeyMap.h"
#include "engine/input/Input.h"

namespace {

// "SteerLeft" is a script's name, not words: a lower-case letter runs into a capital.
bool RunsWordsTogether(std::string_view s) {
    for (size_t i = 1; i < s.size(); ++i)
        if (std::islower(static_cast<unsigned char>(s[i - 1])) &&
            std::isupper(static_cast<unsigned char>(s[i])))
            return true;
    return false;
}

// The rows of the README table under the "| key | does |" heading, as (keys, does).
std::set<std::pair<std::string, std::string>> ReadmeKeyTable() {
    std::ifstream in(std::string(DS_SOURCE_DIR) + "/README.md");
    std::set<std::pair<std::string, std::string>> rows;
    std::string line;
    bool inTable = false;
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    while (std::getline(in, line)) {
        if (line == "| key | does |") {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.rfind("|", 0) != 0) break;
        if (line.rfind("|---", 0) == 0) continue;
        std::istringstream cells(line.substr(1));
        std::string keys, does;
        std::getline(cells, keys, '|');
        std::getline(cells, does, '|');
        rows.emplace(trim(keys), trim(does));
    }
    return rows;
}

}  // namespace

TEST(KeyMap, ShowsEveryBoundKeyInWordsAndMatchesTheReadme) {
    const auto& map = app::KeyMap();
    std::set<std::string> keys;
    for (const app::KeyMapRow& r : map) {
        SCOPED_TRACE(std::string(r.keys));
        EXPECT_FALSE(r.does.empty());
        EXPECT_FALSE(RunsWordsTogether(r.does)) << r.does;
        keys.insert(std::string(r.keys));
    }
    for (const engine::InputActionInfo& a : engine::InputActions()) {
        size_t rows = 0;
        for (const app::KeyMapRow& r : map) rows += r.action == a.action;
        EXPECT_EQ(rows, 1u) << a.name;
    }
    EXPECT_TRUE(keys.count("F11"));

    std::set<std::pair<std::string, std::string>> shown;
    for (const app::KeyMapRow& r : map) shown.emplace(std::string(r.keys), std::string(r.does));
    EXPECT_EQ(ReadmeKeyTable(), shown);
}
