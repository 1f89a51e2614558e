// Loading and unloading a scene over and over, as a long game session or a fuzzer does, keeps
// the process's live allocations flat: nothing the engine keeps about objects (tags, physics
// shapes and records, warnings given once) outlives them.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace engine;

namespace {

size_t LiveBytes() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

std::string Fixture() {
    std::ifstream in(std::filesystem::path(DS_SOURCE_DIR) / "tests/engine/scene/fixtures" /
                     "reload_scene.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scene with every tag made unique to round `i`, like scenes that bring tags of their own.
std::string WithOwnTags(std::string text, int i) {
    for (const std::string tag : {"Crate", "Ground", "Ball", "Zone"}) {
        const std::string from = "\"tag\": \"" + tag + "\"";
        const std::string to = "\"tag\": \"" + tag + std::to_string(i) + "\"";
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), to);
    }
    return text;
}

void LoadAndRun(World& world, const std::string& text) {
    SceneBuild b = world.Service<SceneManager>().Loader().LoadAdditiveText(text, "reload.json");
    ASSERT_TRUE(b.Ok()) << b.error;
    world.RunFrames(3);  // physics steps, so records, pairs and the mesh warning are made
}

}  // namespace

TEST(SceneReload, LiveAllocationsStayFlat) {
    const std::string scene = Fixture();
    ASSERT_FALSE(scene.empty());
    struct Case {
        const char* name;
        bool freshWorld;  // a world per round, as the fuzzer runs; else one world throughout
        bool ownTags;
    };
    const Case cases[] = {
        {"one world, the same scene", false, false},
        {"one world, scenes with tags of their own", false, true},
        {"a world per round", true, false},
    };
    constexpr int kWarmUp = 20, kRounds = 1000;
    // Far less than one round leaves behind if any of its objects' bookkeeping stayed: the
    // scene has about ten objects, and each would keep at least a few dozen bytes.
    constexpr size_t kAllowed = 16 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = std::make_unique<World>();
        size_t before = 0;
        for (int i = 0; i < kWarmUp + kRounds; ++i) {
            if (i == kWarmUp) before = LiveBytes();
            if (c.freshWorld) world = std::make_unique<World>();
            ASSERT_NO_FATAL_FAILURE(LoadAndRun(*world, c.ownTags ? WithOwnTags(scene, i) : scene));
            ASSERT_GT(world->ObjectCount(), 8u);
            world->DestroySceneObjects();
            world->Frame(1.0 / 60);
            world->GetLog().Clear();  // the log keeps lines by design, up to its own bound
        }
        const size_t after = LiveBytes();  // the world still there, as at the start
        EXPECT_LT(after, before + kAllowed) << "grew by " << (after - before) << " bytes";
    }
}
