/*
 * Calls the profile tool in process, with string streams as its input and outputs, and checks that
 * show and write undo each other to the byte. Encoded profiles go into a temporary folder, show
 * prints them as JSON, and write turns that JSON, from standard input or a file, into a profile
 * file again. The remaining tests cover missing fields, input and files the tool must refuse, and
 * hostile text in its messages. A refusal is judged by exit code and message, and where a target
 * file already exists, by its unchanged bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "app/tools/ProfileTool.h"
#include "engine/core/HostileText.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileTestSupport.h"

namespace {

using namespace profiletest;
namespace fs = std::filesystem;

struct ToolRun {
    int code;
    std::string out, err;
};

// The arguments start at the command, without a program name. The input matters to a write that
// names no JSON file, which reads its JSON from there.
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
    // The sample must have at least two cars. The second one's NaN is why the test compares file
    // bytes: NaN is not equal to itself, so comparing decoded profiles would fail even after a
    // perfect round trip.
    PlayerData p = MonoSample();
    (*p.OwnedCars)[0].FuelAmount = 0.1f;  // shown as 0.1, read back as the same float
    (*p.OwnedCars)[1].FuelAmount = std::numeric_limits<float>::quiet_NaN();
    p.OwnedLevels = std::vector<int32_t>{};
    WriteBytes(original, game::EncodeProfile(p));

    ToolRun shown = Tool({"show", original});
    ASSERT_EQ(shown.code, 0) << shown.err;
    // The line end is part of the search, so nothing may follow the 0.1. Printed as a double, 0.1f
    // would go on as 0.10000000149 and not match.
    EXPECT_NE(shown.out.find("\"FuelAmount\": 0.1\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"kind\": \"Local\""), std::string::npos);

    // From standard input, and from a file.
    ToolRun written = Tool({"write", copy}, shown.out);
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(original));
    WriteBytes(json, std::vector<uint8_t>(shown.out.begin(), shown.out.end()));
    // Without this the second comparison could pass on the file the first write left.
    fs::remove(copy);
    written = Tool({"write", copy, json});
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(original));
    EXPECT_FALSE(fs::exists(copy + ".tmp"));
}

// Whatever show prints, write takes back to the same bytes.
TEST(ProfileTool, WriteTakesBackEverythingShowPrints) {
    using Limits = std::numeric_limits<float>;
    // Makes one car for each value. emplace() starts a new empty list, so the typical profile's
    // own cars don't mix with them.
    auto withFuel = [](std::vector<float> fuels) {
        PlayerData p = TypicalProfile();
        p.OwnedCars.emplace();
        for (float f : fuels) p.OwnedCars->push_back({1, std::nullopt, 0, f});
        return p;
    };
    struct Case {
        const char* name;
        PlayerData profile;
    };
    // Each case aims at a value that text can lose. Negative zero equals zero when compared as a
    // float, so only the bytes tell them apart; the literal 16777217.0f is already rounded to
    // 16777216, as a float has 24 bits of precision.
    std::vector<Case> cases = {
        {"largest floats",
         withFuel({Limits::max(), -Limits::max(), std::nextafter(Limits::max(), 0.0f)})},
        {"smallest normal and denormal floats",
         withFuel({Limits::min(), -Limits::min(), std::nextafter(Limits::min(), 0.0f),
                   Limits::denorm_min(), -Limits::denorm_min(), 2 * Limits::denorm_min()})},
        {"zeros, infinities and awkward fractions",
         withFuel({0.0f, -0.0f, Limits::infinity(), -Limits::infinity(), 0.1f, 1.0f / 3.0f,
                   16777217.0f, 1e-7f})},
        {"all null", PlayerData{}},
        {"empty lists",
         [] {
             PlayerData p;
             // The lists must exist before the next lines reach into them through the optionals.
             game::FillMissingLists(p);
             p.OwnedHouses->clear();
             p.OwnedCars->push_back({2, std::vector<int32_t>{}, 0, 0.0f});
             return p;
         }()},
        {"long and unusual text",
         [] {
             PlayerData p = TypicalProfile();
             // 70000 characters are more than a 16-bit length can count. The tail adds what JSON
             // must escape (quote, backslash, control characters) and UTF-8 sequences of two and
             // four bytes.
             p.NumarInmatriculare =
                 std::string(70000, 'q') + "\"\\\n\t\x01 \xC8\x98\xF0\x9F\x9A\x97";
             return p;
         }()},
        {"many cars and extreme numbers and dates",
         [] {
             PlayerData p = MonoSample();
             p.OwnedCars.emplace();
             // Car 10, for example, gets a list of 10 % 7 = 3 entries of -10, the smallest int32
             // plus 10, and about 3.7 of fuel; every seventh car has an empty list.
             for (int i = 0; i < 600; ++i)
                 p.OwnedCars->push_back({i, std::vector<int32_t>(static_cast<size_t>(i % 7), -i),
                                         std::numeric_limits<int32_t>::min() + i,
                                         static_cast<float>(i) * 0.37f});
             // The two dates take the largest tick count and zero, each with a different kind.
             p.gameTime = Date(engine::DateTime::kMaxTicks, engine::DateKind::Local);
             p.carBuyingCoolDown = Date(0, engine::DateKind::Utc);
             return p;
         }()},
    };
    TempFolder folder;
    std::string original = (folder.path() / "original.txt").string();
    std::string copy = (folder.path() / "copy.txt").string();
    // From the second case on, copy already exists, so write also has to replace an older and
    // perhaps longer file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(original, game::EncodeProfile(c.profile));
        ToolRun shown = Tool({"show", original});
        ASSERT_EQ(shown.code, 0) << shown.err;
        ToolRun written = Tool({"write", copy}, shown.out);
        ASSERT_EQ(written.code, 0) << written.err;
        EXPECT_EQ(ReadBytes(copy), ReadBytes(original));
    }
}

TEST(ProfileTool, WriteFillsMissingFieldsWithDefaults) {
    TempFolder folder;
    std::string file = (folder.path() / "p.txt").string();
    ASSERT_EQ(Tool({"write", file}, R"({"cash": 250, "OwnedLevels": [4, 5]})").code, 0);
    auto decoded = game::DecodeProfile(ReadBytes(file));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    // A default PlayerData is the yardstick: whatever the JSON leaves out must decode to the value
    // a new object has.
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
    // Errors name the path to the fault, with entries counted from 0, so "two" is
    // IdUnlockedCars[1]. 2147483648 is one more than an int32 holds. -3.4028236e38 fits a double
    // but lies more than half a step beyond the largest float, so narrowing it would give
    // infinity. The 70000 brackets are balanced, which leaves their depth as the only reason to
    // refuse them.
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
        {"fuel that rounds to infinity", R"({"OwnedCars": [{"FuelAmount": -3.4028236e38}]})",
         "OwnedCars[0].FuelAmount: number out of range"},
        {"nested too deep", "{\"cash\": " + std::string(70000, '[') + std::string(70000, ']') + "}",
         "not valid JSON"},
    };
    TempFolder folder;
    std::string file = (folder.path() / "p.txt").string();
    // The target starts as a valid profile, so a write that truncated it or put defaults in it
    // would show.
    auto before = game::EncodeProfile(TypicalProfile());
    WriteBytes(file, before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun r = Tool({"write", file}, c.json);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(file), before);
        // Counting the folder's entries finds a leftover under whatever name it was given; a
        // default-made directory_iterator is the end of the walk.
        auto entries =
            std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
        EXPECT_EQ(entries, 1) << "no temporary file left";
    }
}

TEST(ProfileTool, ReportsFilesItCannotUse) {
    TempFolder folder;
    std::string garbage = (folder.path() / "garbage.txt").string();
    WriteBytes(garbage, {'n', 'o', 'p', 'e'});
    // JSON files that are not files to read: a FIFO (which would block an ordinary open for
    // good), a folder, and a file past the cap (sparse, so it costs no disk).
    const std::string fifo = (folder.path() / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string huge = (folder.path() / "huge.json").string();
    WriteBytes(huge, {'{', '}'});
    // That is 33554433 bytes, a single byte over 32 MB.
    fs::resize_file(huge, (size_t{32} << 20) + 1);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* error;
    };
    // Code 2 goes with a command line the tool cannot follow, code 1 with a proper command that
    // failed on a file.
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
        {"write from a FIFO", {"write", garbage, fifo}, 1, "it is not a regular file"},
        {"write from a folder", {"write", garbage, folder.path().string()}, 1, "it is a folder"},
        {"write from an oversized JSON file",
         {"write", garbage, huge},
         1,
         "it is larger than 32 MB"},
        {"write into a missing folder",
         {"write", (folder.path() / "no" / "p.txt").string()},
         1,
         "cannot create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "{}" is valid input for the one write case that names no JSON file, so that its
        // failure comes from the missing folder.
        ToolRun r = Tool(c.args, "{}");
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // The garbage file is also the target of the write cases with a bad JSON source, so one check
    // after the loop covers them all.
    EXPECT_EQ(ReadBytes(garbage), (std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
}

TEST(ProfileTool, MessagesShowHostileNamesAndKeysEscaped) {
    TempFolder folder;
    std::string file = (folder.path() / "p.txt").string();
    for (const hostile::Text& h : hostile::Texts()) {
        SCOPED_TRACE(h.what);
        std::string name = h.text;
        // A slash would split the name into folders and a NUL would end it early, so both are
        // replaced to keep the text a single file name.
        std::replace(name.begin(), name.end(), '/', '_');
        std::replace(name.begin(), name.end(), '\0', '_');
        // The text reaches a message by four ways: as an unknown profile field, as an unknown car
        // field, as the profile to show and as the JSON file to read.
        const ToolRun runs[] = {
            Tool({"write", file}, "{" + hostile::JsonString(h.text) + ": 1}"),
            Tool({"write", file}, R"({"OwnedCars": [{)" + hostile::JsonString(h.text) + ": 1}]}"),
            Tool({"show", (folder.path() / name).string()}),
            Tool({"write", file, (folder.path() / name).string()}),
        };
        for (const ToolRun& r : runs) {
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(hostile::Printable(r.err, true)) << r.err;
        }
    }
}

}  // namespace
