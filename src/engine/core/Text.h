#pragma once
// The number formats the game shows on screen, in one place.
#include <cstdint>
#include <string>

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

}  // namespace engine::text
