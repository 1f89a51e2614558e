#include <gtest/gtest.h>

#include <sstream>

#include "app/tools/ProfileTool.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileTestSupport.h"

namespace {

using namespace profiletest;
namespace fs = std::filesystem;

struct ToolRun {
    int code;
    std::string out, err;
};

ToolRun Tool(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    int code = app::RunProfileTool(args, in, out, err);
    return {code, out.str(), err.str()};
}

TEST(ProfileTool, ShowThenWriteGivesBackTheSameFile) {
    TempFolder folder;
    std::string original = (folder.path() / "original.txt").string();
    std::string copy = (folder.path() / "copy.txt").string();
    std::string json = (folder.path() / "profile.json").string();
    PlayerData p = MonoSample();
    (*p.OwnedCars)[0].FuelAmount = 0.1f;  // shown as 0.1, read back as the same float
    (*p.OwnedCars)[1].FuelAmount = std::numeric_limits<float>::quiet_NaN();
    p.OwnedLevels = std::vector<int32_t>{};
    WriteBytes(original, game::EncodeProfile(p));

    ToolRun shown = Tool({"show", original});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"FuelAmount\": 0.1\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"kind\": \"Local\""), std::string::npos);

    // From standard input, and from a file.
    ToolRun written = Tool({"write", copy}, shown.out);
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(original));
    WriteBytes(json, std::vector<uint8_t>(shown.out.begin(), shown.out.end()));
    fs::remove(copy);
    written = Tool({"write", copy, json});
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(original));
    EXPECT_FALSE(fs::exists(copy + ".tmp"));
}

TEST(ProfileTool, WriteFillsMissingFieldsWithDefaults) {
    TempFolder folder;
    std::string file = (folder.path() / "p.txt").string();
    ASSERT_EQ(Tool({"write", file}, R"({"cash": 250, "OwnedLevels": [4, 5]})").code, 0);
    auto decoded = game::DecodeProfile(ReadBytes(file));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    PlayerData expected;
    expected.cash = 250;
    expected.OwnedLevels = std::vector<int32_t>{4, 5};
    EXPECT_EQ(*decoded.profile, expected);
}

TEST(ProfileTool, BadInputLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    std::vector<Case> cases = {
        {"not JSON", "{\"cash\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "profile: expected an object"},
        {"misspelt field", R"({"cahs": 1})", "unknown field 'cahs'"},
        {"number too big", R"({"cash": 2147483648})", "cash: number out of range"},
        {"fraction", R"({"races": 1.5})", "races: expected a whole number"},
        {"text for a flag", R"({"isFirstTime": "yes"})", "isFirstTime: expected true or false"},
        {"bad list entry", R"({"IdUnlockedCars": [1, "two"]})",
         "IdUnlockedCars[1]: expected a whole number"},
        {"bad car field", R"({"OwnedCars": [{"Id": 1}, {"Id": 2, "Fuel": 3}]})",
         "OwnedCars[1]: unknown field 'Fuel'"},
        {"bad date kind",
         R"({"cooldownCars": [{"CarId": 1, "date": {"ticks": 5, "kind": "Mars"}}]})",
         "cooldownCars[0].date.kind"},
        {"negative ticks", R"({"gameTime": {"ticks": -1}})", "gameTime.ticks: number out of range"},
        {"fuel beyond a float", R"({"OwnedCars": [{"FuelAmount": 1e300}]})",
         "FuelAmount: number out of range"},
    };
    TempFolder folder;
    std::string file = (folder.path() / "p.txt").string();
    auto before = game::EncodeProfile(TypicalProfile());
    WriteBytes(file, before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun r = Tool({"write", file}, c.json);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(file), before);
        auto entries =
            std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
        EXPECT_EQ(entries, 1) << "no temporary file left";
    }
}

TEST(ProfileTool, ReportsFilesItCannotUse) {
    TempFolder folder;
    std::string garbage = (folder.path() / "garbage.txt").string();
    WriteBytes(garbage, {'n', 'o', 'p', 'e'});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* error;
    };
    std::vector<Case> cases = {
        {"no arguments", {}, 2, "usage:"},
        {"unknown command", {"edit", garbage}, 2, "usage:"},
        {"show without file", {"show"}, 2, "usage:"},
        {"show of a missing file", {"show", (folder.path() / "none").string()}, 1, "cannot open"},
        {"show of a damaged file", {"show", garbage}, 1, "is not a readable profile: at byte 0"},
        {"write from a missing JSON file",
         {"write", garbage, (folder.path() / "none.json").string()},
         1,
         "cannot open"},
        {"write into a missing folder",
         {"write", (folder.path() / "no" / "p.txt").string()},
         1,
         "cannot create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun r = Tool(c.args, "{}");
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadBytes(garbage), (std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
}

}  // namespace
