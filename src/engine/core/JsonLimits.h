#pragma once
// Reading JSON from outside (scene files, settings, profile JSON) with a bound on nesting.
//
// nlohmann's own dump, copy and comparison recurse once per level of nesting, so a file nested a
// few thousand levels deep overflows the stack in whatever touches it next. The parse here
// refuses such a file before a value of it exists, and its error messages never quote the text,
// which may be a file that was never meant to be read as JSON.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Deep enough for any scene (an object level takes two: the entry and its "children" list).
inline constexpr int kMaxJsonDepth = 256;

struct JsonParse {
    Json value;
    std::string error;     // empty when the text parsed
    size_t errorByte = 0;  // where the parser stopped, counted from 1; 0 when not known
    bool Ok() const { return error.empty(); }
};

// Parses the whole text as one JSON value. Lists and objects may nest at most maxDepth deep.
JsonParse ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// The same, for callers that test is_discarded(): a value that is discarded on any error.
Json ParseJsonOrDiscarded(std::string_view text);

}  // namespace engine
