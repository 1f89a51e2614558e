#pragma once
// Strict readers for the JSON form of the profile records. Each one names the field it was
// reading in the error, so a hand-edited profile says exactly what is wrong with it.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"

#include <nlohmann/json.hpp>

namespace game::json {

using Json = nlohmann::ordered_json;

// Thrown only inside the readers and caught by the profile's own FromJson.
struct FieldError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what);

// Rejects keys that are not in `known`; a misspelt field must not be dropped silently.
void CheckObject(const Json& j, const std::string& path, std::span<const std::string_view> known);
inline void CheckObject(const Json& j, const std::string& path,
                        std::initializer_list<std::string_view> known) {
    CheckObject(j, path, std::span<const std::string_view>(known.begin(), known.size()));
}

// Each reader returns the field's value, or `fallback` when the key is missing.
bool ReadBool(const Json& obj, const char* key, const std::string& path, bool fallback = false);
int32_t ReadInt32(const Json& obj, const char* key, const std::string& path, int32_t fallback = 0);
float ReadFloat(const Json& obj, const char* key, const std::string& path, float fallback = 0.0f);
engine::DateTime ReadDate(const Json& obj, const char* key, const std::string& path);
std::optional<std::string> ReadOptionalString(const Json& obj, const char* key,
                                              const std::string& path);
std::optional<std::vector<int32_t>> ReadOptionalIntList(const Json& obj, const char* key,
                                                        const std::string& path);

Json FloatToJson(float value);
Json DateToJson(const engine::DateTime& date);
Json IntListToJson(const std::optional<std::vector<int32_t>>& list);

}  // namespace game::json
