// JSON from outside: nesting is bounded before a value exists, and messages never quote the text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonLimits.h"

using namespace engine;

namespace {

// Wraps a 0 in `depth` repeats of the opening and closing text: Nested(2, "[", "]") gives [[0]].
// An opening text with two brackets adds two levels per repeat.
std::string Nested(int depth, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "0";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

}  // namespace

TEST(JsonLimits, NestingIsBoundedForListsAndObjects) {
    struct Case {
        std::string text;
        bool ok;
    };
    // Both sides of the limit are tried for lists, objects and a mix. With a limit of 256, 128
    // mixed pairs are exactly 256 levels and pass, while 129 make 258 and fail.
    const Case cases[] = {
        {Nested(kMaxJsonDepth, "[", "]"), true},
        {Nested(kMaxJsonDepth, "{\"a\":", "}"), true},
        {Nested(kMaxJsonDepth + 1, "[", "]"), false},
        {Nested(kMaxJsonDepth + 1, "{\"a\":", "}"), false},
        {Nested(kMaxJsonDepth / 2, "[{\"a\":", "}]") + "", true},
        {Nested(kMaxJsonDepth / 2 + 1, "[{\"a\":", "}]"), false},
        {Nested(100000, "[", "]"), false},
    };
    for (const Case& c : cases) {
        JsonParse p = ParseJson(c.text);
        EXPECT_EQ(p.Ok(), c.ok) << c.text.substr(0, 40) << " (" << c.text.size() << " bytes)";
        if (!c.ok) {
            EXPECT_NE(p.error.find("nested deeper than 256 levels"), std::string::npos);
        } else {
            // An accepted text must give the same value as the plain parser.
            EXPECT_EQ(p.value.dump(), Json::parse(c.text).dump());
        }
    }
    EXPECT_TRUE(ParseJsonOrDiscarded(Nested(300, "[", "]")).is_discarded());
    EXPECT_EQ(ParseJsonOrDiscarded(R"({"b": 1, "a": [true, null, 2.5, "x"]})").dump(),
              R"({"b":1,"a":[true,null,2.5,"x"]})");  // key order kept, as the game writes it
}

TEST(JsonLimits, ErrorsSayWhereButNeverQuoteTheText) {
    struct Case {
        const char* text;
        const char* says;
        size_t byte;
    };
    // Bytes count from 1: in the third text the second comma is byte 9, and in the fourth the
    // stray word starts at byte 10. Empty text reports byte 1.
    const Case cases[] = {
        {"\"root:x:0:0:secret\n", "parse error at line 2, column 0", 19},
        {"secret", "syntax error while parsing value - invalid literal", 1},
        {"{\"a\": 1,, \"secret\": 2}", "unexpected ','", 9},
        {"{\"a\": 1} secret", "expected end of input", 10},
        {"", "unexpected end of input", 1},
    };
    for (const Case& c : cases) {
        JsonParse p = ParseJson(c.text);
        EXPECT_FALSE(p.Ok()) << c.text;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
        // Four of the texts contain this word, at or near the fault, where a message quoting its
        // input would repeat it.
        EXPECT_EQ(p.error.find("secret"), std::string::npos) << p.error;
        EXPECT_EQ(p.errorByte, c.byte) << c.text;
    }
}
