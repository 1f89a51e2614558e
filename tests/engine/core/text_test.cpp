// Outside text as messages show it: printable ASCII as it is, every other byte escaped.
#include <gtest/gtest.h>

#include "engine/core/HostileText.h"
#include "engine/core/Text.h"

using namespace engine;

// Runs fixed strings and the shared hostile samples through Escaped, then checks Quoted, which
// puts the escaped text in quotes and can cut it short.
TEST(Text, EscapedKeepsPrintableAsciiAndEscapesEveryOtherByte) {
    struct Case {
        std::string text, shown;
    };
    // The explicit length 6 keeps the zero byte and what follows it in the string.
    const Case cases[] = {
        {"plain C:\\path \"quoted\" ~", "plain C:\\path \"quoted\" ~"},
        {"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
        {std::string("a\0b\n\r\t", 6), "a\\x00b\\x0a\\x0d\\x09"},
        {"\x7f\x80\x9b\xff", "\\x7f\\x80\\x9b\\xff"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(text::Escaped(c.text), c.shown);
    for (const hostile::Text& h : hostile::Texts()) {
        const std::string once = text::Escaped(h.text);
        EXPECT_TRUE(hostile::Printable(once)) << h.what;
        EXPECT_EQ(text::Escaped(once), once) << h.what << ": escaping twice changes nothing";
    }
    EXPECT_EQ(text::Quoted("\x1b[2J"), "\"\\x1b[2J\"");
    // The limit of 10 is spent on seven input bytes and three dots, though those seven print as 28
    // characters.
    std::string seven;
    for (int i = 0; i < 7; ++i) seven += "\\x01";
    EXPECT_EQ(text::Quoted(std::string(70, '\x01'), 10), "\"" + seven + "...\"")
        << "cut before escaping";
}
