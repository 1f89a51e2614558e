// Reading UTF-8 text for the UI font: the game's Romanian labels need more than ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/Font.h"

namespace {

std::vector<char32_t> Decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(app::NextCodePoint(s, i));
    return out;
}

TEST(FontTextTest, Utf8DecodesAndBadBytesBecomeQuestionMarks) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    } cases[] = {
        {"Km/h 90", {U'K', U'm', U'/', U'h', U' ', U'9', U'0'}},
        {"\xC4\x83\xC3\xAE\xC8\x99\xC8\x9B", {U'ă', U'î', U'ș', U'ț'}},
        {"\xE2\x82\xAC", {U'€'}},
        {"\xF0\x9F\x9A\x97", {U'\U0001F697'}},
        {"a\xC4", {U'a', U'?'}},  // cut short at the end
        {"\xC4"
         "a",
         {U'?', U'a'}},  // a lead byte without its follower
        {"\xFF"
         "b",
         {U'?', U'b'}},  // never valid
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.expected) << c.text;
}

TEST(FontTextTest, PixelSizesAreRoundedAndBounded) {
    struct Case {
        float size;
        int px;
    } cases[] = {{24.4f, 24}, {24.6f, 25}, {0, 4}, {-3, 4}, {1000, 256}};
    for (const Case& c : cases) EXPECT_EQ(app::Font::PixelSize(c.size), c.px) << c.size;
}

}  // namespace
