// Feeds arbitrary bytes to the scene loader as a scene file: it must fail cleanly or build a
// scene, never crash, and never leave a half-built scene behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

int FuzzSceneLoader(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    // The game's own data folder, so that includes of its scene parts are exercised too.
    static const fs::path gameData =
        fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
    // A scene that holds the game manager reads and writes a profile: never the player's own.
    static const fs::path profiles = fs::temp_directory_path() / "drivingschool-fuzz-profile";
    engine::World world;
    world.GetPlatform().SetDataFolder(profiles);
    world.CreateObject("Existing");
    engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
    loader.SetDataFolder(gameData);
    // The fuzzer runs under a 128 MB limit with the sanitizers: keep scenes small.
    loader.SetMaxObjects(10000);
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::SceneBuild build = loader.LoadAdditiveText(text, "fuzz.json");
    if (build.Ok()) {
        (void)loader.Dump();
        world.RunFrames(2);
    } else {
        world.Frame(1.0 / 60);
        if (world.ObjectCount() != 1) __builtin_trap();  // a failed load left objects behind
    }
    return 0;
}

#ifdef DS_FUZZ_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzSceneLoader(data, size);
}
#endif
