/*
 * Formats numbers through fmt and turns arbitrary bytes into printable text. Each function builds
 * a new string and shares no state with the others. The functions for reals treat zero specially,
 * so no minus sign stands before it.
 */
#include "engine/core/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace engine::text {

std::string Int(int64_t value) {
    return fmt::format("{}", value);
}

namespace {
template <class T>
std::string Shortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Catches -0.0 too, which fmt would write as "-0".
    if (value == 0) return "0";
    // fmt's default is the shortest round-trip form; it writes large and small values in
    // exponent form ("1e+20"), as a general format does.
    std::string s = fmt::format("{}", value);
    return s;
}
}  // namespace

std::string Real(float value) {
    return Shortest(value);
}
std::string Real(double value) {
    return Shortest(value);
}

std::string Fixed2(double value) {
    std::string s = fmt::format("{:.2f}", value);
    // A small negative such as -0.004 rounds to "-0.00".
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string Rounded(double value) {
    double r = std::round(value);
    if (r == 0) r = 0;  // no "-0"
    return fmt::format("{:.0f}", r);
}

std::string Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    s.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that 0xe9 shifts to 14 and stays a valid index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            s += ch;
        } else {
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        }
    }
    return s;
}

std::string Quoted(std::string_view text, size_t shown) {
    // The cut counts bytes before escaping: 57 are kept of 60 shown, and each may grow to four
    // characters.
    if (text.size() > shown && shown >= 3)
        return "\"" + Escaped(text.substr(0, shown - 3)) + "...\"";
    return "\"" + Escaped(text) + "\"";
}

}  // namespace engine::text
