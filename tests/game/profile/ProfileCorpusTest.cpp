// Replays the fuzzer's seed corpus through the decoder on every test run, under the
// sanitizers of the debug build.
#include <gtest/gtest.h>

#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileTestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(ProfileCorpus, EveryFileDecodesOrIsRejected) {
    fs::path dir = fs::path(DS_SOURCE_DIR) / "fuzz/corpus/profile_decoder";
    int valid = 0, damaged = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        auto bytes = profiletest::ReadBytes(entry.path());
        auto result = game::DecodeProfile(bytes);
        // valid_ files are whole profiles from our encoder or the runtime's serializer, so
        // they must come back byte for byte; damaged_ files must be refused. Files the
        // fuzzer adds under other names only have to decode without harm.
        if (name.starts_with("valid_")) {
            ++valid;
            ASSERT_TRUE(result.ok()) << result.error;
            EXPECT_EQ(game::EncodeProfile(*result.profile), bytes);
        } else if (name.starts_with("damaged_")) {
            ++damaged;
            EXPECT_FALSE(result.ok());
            EXPECT_FALSE(result.error.empty());
        } else if (result.ok()) {
            EXPECT_TRUE(game::DecodeProfile(game::EncodeProfile(*result.profile)).ok());
        }
    }
    EXPECT_GT(valid, 0);
    EXPECT_GT(damaged, 0);
}

}  // namespace
