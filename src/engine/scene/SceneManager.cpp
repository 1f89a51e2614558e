/*
 * Replaces the running scene, either at once by build index or file, or at the world's swap phase
 * for queued requests. Both ways end in Replace, which reads and builds the new trees before it
 * destroys old ones. A failed read or build therefore leaves the old scene, the active file and
 * the active index as they were.
 */
#include "engine/scene/SceneManager.h"

#include <unordered_set>

#include "engine/core/JsonLimits.h"
#include "engine/scene/World.h"

namespace engine {

// The callback holds this, so the manager must stay at its address for as long as the world may
// run the swap.
SceneManager::SceneManager(World& world) : world_(world), loader_(world) {
    world_.SetSceneSwap([this](World&) { Swap(); });
}

// The folder is set first because Label names files relative to it, and it stays set on error. The
// build list is replaced only once every entry has passed.
std::string SceneManager::UseDataFolder(const std::filesystem::path& folder) {
    loader_.SetDataFolder(folder);
    auto file = folder / "scenes" / "build.json";
    FileRead read = SceneLoader::ReadFile(file);
    if (!read.bytes) return loader_.Label(file) + ": cannot read the build list: " + read.error;
    JsonParse parsed = ParseJson(*read.bytes);
    if (!parsed.Ok()) return loader_.Label(file) + ": malformed JSON: " + parsed.error;
    const Json& j = parsed.value;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return loader_.Label(file) + ": expected { \"scenes\": [ file, ... ] }";
    std::vector<std::filesystem::path> list;
    for (const Json& s : j["scenes"]) {
        if (!s.is_string()) return loader_.Label(file) + ": scenes: expected file names";
        list.push_back(folder / s.get<std::string>());
    }
    buildList_ = std::move(list);
    return {};
}

// The index is not checked here: Swap checks it and reports through the record, which the caller
// and the queue share.
std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    auto load = std::make_shared<SceneLoad>();
    load->buildIndex = buildIndex;
    pending_.push_back(load);
    return load;
}

std::string SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size())
        return "there is no scene " + std::to_string(buildIndex) + " in the build list";
    std::string err = Replace(buildList_[static_cast<size_t>(buildIndex)], nullptr);
    if (err.empty()) activeIndex_ = buildIndex;
    return err;
}

std::string SceneManager::LoadSceneFile(const std::filesystem::path& file) {
    std::string err = Replace(file, nullptr);
    if (err.empty()) {
        activeIndex_ = -1;
        std::error_code ec;
        auto real = std::filesystem::weakly_canonical(file, ec);
        // Canonical paths let another spelling of a listed file match. The loop runs on after a
        // match, so of two equal entries the later index is kept.
        for (size_t i = 0; i < buildList_.size(); ++i)
            if (std::filesystem::weakly_canonical(buildList_[i], ec) == real && !ec)
                activeIndex_ = static_cast<int>(i);
    }
    return err;
}

std::string SceneManager::Replace(const std::filesystem::path& file, SceneLoad* load) {
    FileRead read = SceneLoader::ReadFile(file);
    if (!read.bytes) return loader_.Label(file) + ": cannot read the scene file: " + read.error;
    SceneBuild build = loader_.Build(*read.bytes, loader_.Label(file), file);
    if (!build.Ok()) return build.error;
    // Reached only after a successful build, so a load that fails keeps progress 0.
    if (load) load->progress = 0.9f;
    // The old scene goes; the new one and everything kept across loads stay.
    std::unordered_set<SceneObject*> fresh(build.roots.begin(), build.roots.end());
    // The new roots can already be among the world's roots, so they are told apart by pointer.
    for (SceneObject* root : world_.Roots())
        if (!root->KeptAcrossLoads() && !fresh.count(root)) world_.Destroy(*root);
    loader_.Commit(build);
    activeFile_ = file;
    return {};
}

void SceneManager::Swap() {
    if (pending_.empty()) return;
    // Taking the queue first means a load requested while the swap runs waits for the next swap.
    auto loads = std::move(pending_);
    pending_.clear();
    // Asked twice in one frame: the last one asked for wins.
    for (size_t i = 0; i < loads.size(); ++i) {
        SceneLoad& load = *loads[i];
        // With 1, 0 and 2 queued, the first two finish with an error and only 2 is built.
        if (i + 1 < loads.size()) {
            load.isDone = true;
            load.error = "superseded by a later load";
            continue;
        }
        if (load.buildIndex < 0 || static_cast<size_t>(load.buildIndex) >= buildList_.size()) {
            load.error =
                "there is no scene " + std::to_string(load.buildIndex) + " in the build list";
        } else {
            load.error = Replace(buildList_[static_cast<size_t>(load.buildIndex)], &load);
            if (load.error.empty()) activeIndex_ = load.buildIndex;
        }
        if (!load.error.empty()) world_.GetLog().Tell("Scene load failed: " + load.error);
        load.progress = load.error.empty() ? 1.0f : load.progress;
        // Failed loads are done too; callers tell them apart by error.
        load.isDone = true;
    }
}

}  // namespace engine
