#pragma once
// Numbers given on the command line and in test scripts. Each is checked whole and against the
// range its use can hold, so a huge or non-finite value is refused with its line instead of
// overflowing a frame count.
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// The longest run a limit or a wait may ask for: 100 million frames, a million seconds.
inline constexpr int64_t kMaxFrames = 100000000;
inline constexpr double kMaxSeconds = 1e6;

// A finite real number and nothing after it. A value too small to hold reads as the nearest
// one that can be held (1e-320 is a tiny positive number, not an error).
std::optional<double> ParseReal(std::string_view text);

// A whole number from 0 to max, in decimal digits.
std::optional<int64_t> ParseCount(std::string_view text, int64_t max);

}  // namespace app
