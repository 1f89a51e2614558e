// The game's data is found beside the program: the first candidate that holds the scene list,
// relative ones taken from the program's folder; a search that finds nothing says where it looked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/GameDataFolder.h"

namespace fs = std::filesystem;

TEST(GameDataFolder, TakesTheFirstCandidateThatHoldsTheSceneList) {
    fs::path root = fs::path(DS_BINARY_DIR) / "game_data_folder_test";
    fs::remove_all(root);
    for (const char* with : {"prefix/share/drivingschool", "source/data"}) {
        fs::create_directories(root / with / "scenes");
        std::ofstream(root / with / "scenes" / "build.json") << "[]";
    }
    // Only a folder: no scene list in it.
    fs::create_directories(root / "empty" / "scenes" / "build.json" / "x");
    fs::path bin = root / "prefix" / "bin";
    fs::create_directories(bin);
    struct Case {
        std::vector<fs::path> candidates;
        fs::path program;
        fs::path found;  // empty: none
    };
    const Case cases[] = {
        {{"../share/drivingschool", root / "source/data"},
         bin,
         root / "prefix/share/drivingschool"},
        {{"../share/drivingschool", root / "source/data"},
         root / "elsewhere",
         root / "source/data"},
        {{root / "empty", "../nothing", root / "source/data"}, bin, root / "source/data"},
        {{"../share/drivingschool"}, fs::path(), fs::path()},
        {{root / "empty"}, bin, fs::path()},
        {{}, bin, fs::path()},
    };
    for (const Case& c : cases) {
        engine::GameDataSearch s = engine::FindGameData(c.program, c.candidates);
        EXPECT_EQ(s.found, c.found) << c.program;
        if (c.found.empty()) {
            std::string message = engine::GameDataNotFound(s);
            EXPECT_NE(message.find("--game-data"), std::string::npos) << message;
            for (const fs::path& tried : s.tried)
                EXPECT_NE(message.find(tried.string()), std::string::npos) << message;
        }
    }
    EXPECT_EQ(engine::FindGameData(bin, {"../share/drivingschool"}).tried.front(),
              root / "prefix/share/drivingschool");
}
