#pragma once
// Text a hostile file may hold where an error message quotes it: terminal controls, bytes that
// split or forge log lines, and bytes that are not text at all.
#include <string>
#include <string_view>
#include <vector>

namespace hostile {

struct Text {
    const char* what;
    std::string text;
};

inline const std::vector<Text>& Texts() {
    static const std::vector<Text> texts = {
        {"terminal title", "\x1b]0;pwned\x07"},
        {"clear screen", "\x1b[2J\x1b[H"},
        {"C1 CSI as UTF-8",
         "\xc2\x9b"
         "31m"},
        {"raw C1 CSI",
         "\x9b"
         "2J"},
        {"delete and backspaces", "ok\x7f\x08\x08"},
        {"new log line", "x\nScene load failed: forged"},
        {"carriage return", "x\rforged"},
        {"NUL", std::string("a\0b", 3)},
        {"not UTF-8", "\xff\xfe"},
        {"right-to-left override",
         "\xe2\x80\xae"
         "gnp.exe"},
    };
    return texts;
}

// What a terminal shows as it is: printable ASCII, and the line ends a caller writes itself.
inline bool Printable(std::string_view s, bool lineEnds = false) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(c >= 0x20 && c < 0x7f) && !(lineEnds && c == '\n')) return false;
    }
    return true;
}

// The text inside a JSON string as a careless writer leaves it: controls escaped as JSON needs,
// every other byte raw (so a byte that is not UTF-8 stays one).
inline std::string JsonString(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace hostile
