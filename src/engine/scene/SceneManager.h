#pragma once
// Scenes by build index (0 the menu, 1 the level), loaded asynchronously: a load reports its
// progress, builds the new scene and swaps it in at the frame's scene-swap phase, keeping the
// objects marked to survive scene loads.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"

namespace engine {

class World;

struct SceneLoad {
    int buildIndex = -1;
    float progress = 0;  // 0 to 0.9 while building, 1 once done
    bool isDone = false;
    std::string error;  // set when the scene could not be built; the old scene stays
};

class SceneManager {
public:
    explicit SceneManager(World& world);

    // The data folder holds scenes/build.json: { "scenes": ["scenes/menu.json", ...] }.
    // Returns an error message, or an empty string.
    std::string UseDataFolder(const std::filesystem::path& folder);
    void SetBuildList(std::vector<std::filesystem::path> scenes) { buildList_ = std::move(scenes); }
    const std::vector<std::filesystem::path>& BuildList() const { return buildList_; }

    // Starts replacing the current scene; the swap happens in this frame's swap phase.
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
    // Replaces the current scene at once (program start, tests). Returns an error or "".
    std::string LoadScene(int buildIndex);
    std::string LoadSceneFile(const std::filesystem::path& file);

    int ActiveSceneIndex() const { return activeIndex_; }
    const std::filesystem::path& ActiveSceneFile() const { return activeFile_; }
    SceneLoader& Loader() { return loader_; }
    const SceneLoader& Loader() const { return loader_; }

private:
    std::string Replace(const std::filesystem::path& file, SceneLoad* load);
    void Swap();

    World& world_;
    SceneLoader loader_;
    std::vector<std::filesystem::path> buildList_;
    std::vector<std::shared_ptr<SceneLoad>> pending_;
    int activeIndex_ = -1;
    std::filesystem::path activeFile_;
};

}  // namespace engine
