// Replays the scene loader's fuzz corpus (seeds and anything the fuzzer found) through the
// fuzz entry point, so every test run checks them under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../fuzz/engine/scene_loader.cpp"

TEST(FuzzCorpus, SceneLoaderSurvivesEveryInput) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(DS_SOURCE_DIR) / "fuzz" / "corpus" / "scene_loader";
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().filename().string());
        FuzzSceneLoader(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "the corpus folder is empty";
}
