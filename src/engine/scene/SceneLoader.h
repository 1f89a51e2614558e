#pragma once
// Builds scene objects from scene data (JSON) and writes a live scene back as JSON.
//
// A scene file holds "templates" (named objects the scene copies at run time or places with
// per-instance overrides) and "objects" (the scene's own trees). Each object entry:
//   { "name", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation", "scale",
//     "template": "Name",                      // place a copy of a template
//     "set": { "Child/Path/Type.field": v,     // per-instance overrides, "#active" and friends
//              "Type.field": v },              // for the instance root itself
//     "components": [ { "type": "Camera", "enabled": true, "<field>": value, ... } ],
//     "children": [ ... ] }
// References are written as paths: "Canvas/Panel" from a scene root, "./Child" from the
// object's own top-level tree (inside a template: from the template's root), "@Name" or
// "@Name/Child" for a template.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/ReadFile.h"
#include "engine/scene/Description.h"

namespace engine {

class SceneObject;
class World;

struct SceneBuild {
    std::vector<SceneObject*> roots;  // the new scene's trees, not yet active
    std::string error;                // empty when the build succeeded
    uint64_t firstCreation = 0;
    bool Ok() const { return error.empty(); }
};

class SceneLoader {
public:
    explicit SceneLoader(World& world);

    // Where scene files are looked up; error messages name files relative to it.
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    // What one load may read and make. A scene file's parts ("include") name files inside the
    // data folder; each joins a load at most once.
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;   // one scene file
    static constexpr size_t kMaxLoadBytes = size_t{16} << 20;  // a scene and its parts
    // Objects one load makes, templates included; a tool that loads strangers' files under a
    // tight memory limit may lower it.
    static constexpr size_t kDefaultMaxObjects = 10000;
    // What one load may give the physics step. All piled in one place, the first step tests
    // every rigid body against every collider and every other body: at these limits it stays
    // well under a second (bench_physics, FirstStepOfAPile).
    static constexpr size_t kMaxColliders = 2000;
    static constexpr size_t kMaxBodies = 500;
    static constexpr size_t kMaxBodyPairs = 150000;  // bodies times colliders
    void SetMaxObjects(size_t count) { maxObjects_ = count; }
    size_t MaxObjects() const { return maxObjects_; }

    // Loads a scene file and activates it beside what is there. On error nothing is left.
    SceneBuild LoadAdditive(const std::filesystem::path& file);
    // source: the file the text came from, if any, so that it cannot include itself.
    SceneBuild LoadAdditiveText(const std::string& text, const std::string& label,
                                const std::filesystem::path& source = {});

    // Builds a scene without activating it: the world is suspended until Commit or Discard.
    SceneBuild Build(const std::string& text, const std::string& label,
                     const std::filesystem::path& source = {});
    void Commit(const SceneBuild& build);   // activates the new trees
    void Discard(const SceneBuild& build);  // destroys them

    // A template by name, from any scene loaded so far.
    SceneObject* Template(std::string_view name) const;

    // The live scene as scene data: every object, its flags, components and described fields.
    Json Dump() const;

    // Reads a whole scene file: a regular file of at most kMaxFileBytes.
    static FileRead ReadFile(const std::filesystem::path& file);
    // The file's name as messages show it.
    std::string Label(const std::filesystem::path& file) const;

private:
    World& world_;
    std::filesystem::path dataFolder_;
    size_t maxObjects_ = kDefaultMaxObjects;
};

}  // namespace engine
