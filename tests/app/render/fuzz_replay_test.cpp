// Replays the model parser's fuzz corpus (seeds and anything the fuzzer found) through the fuzz
// entry point, so every test run checks them under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../fuzz/app/render/model_parser.cpp"

TEST(FuzzCorpus, ModelParserRefusesOrGivesDrawableModels) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(DS_SOURCE_DIR) / "fuzz" / "corpus" / "model_parser";
    int replayed = 0, read = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().filename().string());
        FuzzModelParser(bytes.data(), bytes.size());
        read += app::ParseGlb(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    nullptr)
                    .has_value();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "the corpus folder is empty";
    EXPECT_GT(read, 0) << "no whole model among the seeds";
}
