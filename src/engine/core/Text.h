#pragma once
// The number formats the game shows on screen, and outside text as messages may show it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::text {

// Plain decimal, no grouping: "-1500".
std::string Int(int64_t value);
// Shortest general form that reads back to the same value: "150", "20.5", "0.1".
std::string Real(float value);
std::string Real(double value);
// Two fixed decimals: "3.50".
std::string Fixed2(double value);
// Nearest whole number, halves away from zero: "3" for 2.5, "-3" for -2.5.
std::string Rounded(double value);

// Text from outside (a file's bytes, a name in it, a command-line word) as an error message or
// the log may show it: every byte but printable ASCII becomes "\x1b", so no file can move the
// cursor, retitle the terminal or split a log line. Backslashes stay as they are, so escaping a
// message twice changes nothing.
std::string Escaped(std::string_view text);
// The same in double quotes, long text cut to `shown` bytes with "..." at the end.
std::string Quoted(std::string_view text, size_t shown = 60);

}  // namespace engine::text
