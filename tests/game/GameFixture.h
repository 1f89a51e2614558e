#pragma once
// A world with a menu and a level scene from small scene files, and a fresh profile folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace gametest {

namespace fs = std::filesystem;

// One folder per test, so tests that ctest runs side by side never share files.
inline fs::path FreshDir(const std::string& name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string owner = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    fs::path dir = fs::path(DS_BINARY_DIR) / "game_test" / owner / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A fixture file's text, by its path below tests/game/.
inline std::string ReadFixture(const std::string& relative) {
    std::ifstream f(fs::path(DS_SOURCE_DIR) / "tests/game" / relative, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The level on its own, as the end-to-end fixture places it, for a race type and track id.
inline std::string LevelWith(const std::string& kind, int track) {
    std::string text = ReadFixture("../e2e/fixtures/level_alone.json");
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"@KIND@", kind}, {"@ID@", std::to_string(track)}})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
            text.replace(at, from.size(), to);
    return text;
}

struct GameWorld {
    engine::World world;
    fs::path profileDir;
    fs::path sceneDir;

    GameWorld(const std::string& name, const std::string& menu, const std::string& level) {
        profileDir = FreshDir(name + "/profile");
        sceneDir = FreshDir(name + "/data");
        fs::create_directories(sceneDir / "scenes");
        std::ofstream(sceneDir / "scenes" / "build.json")
            << R"({"scenes": ["scenes/menu.json", "scenes/level.json"]})";
        std::ofstream(sceneDir / "scenes" / "menu.json") << menu;
        std::ofstream(sceneDir / "scenes" / "level.json") << level;
        world.GetPlatform().SetDataFolder(profileDir);
        auto& scenes = world.Service<engine::SceneManager>();
        std::string err = scenes.UseDataFolder(sceneDir);
        EXPECT_EQ(err, "");
    }
    std::string Start() { return world.Service<engine::SceneManager>().LoadScene(0); }
    fs::path ProfileFile() const { return profileDir / "RT4418pd.txt"; }
    void Frames(int n) { world.RunFrames(n); }
    template <class T>
    T* At(const char* path) {
        engine::SceneObject* o = world.Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

}  // namespace gametest
