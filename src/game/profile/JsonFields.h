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
#include "game/profile/ProfileSchema.h"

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

// "path.key", or "key" at the top.
std::string MemberPath(const std::string& path, const char* key);

// A record as a JSON object with every member of its schema, and back. Reading is strict about
// unknown keys and types; missing members keep their defaults. The profile's own object is at
// the empty path.
template <class R>
Json RecordToJson(const R& record);
template <class R>
R RecordFromJson(const Json& j, const std::string& path);

// One member's value, by its C++ type.
inline Json ValueToJson(bool v) {
    return v;
}
inline Json ValueToJson(int32_t v) {
    return v;
}
inline Json ValueToJson(float v) {
    return FloatToJson(v);
}
inline Json ValueToJson(const engine::DateTime& v) {
    return DateToJson(v);
}
inline Json ValueToJson(const Text& v) {
    return v ? Json(*v) : Json(nullptr);
}
inline Json ValueToJson(const IntList& v) {
    return IntListToJson(v);
}
template <class R>
Json ValueToJson(const List<R>& list) {
    if (!list) return nullptr;
    Json out = Json::array();
    for (const auto& item : *list) out.push_back(RecordToJson(item));
    return out;
}

inline void ReadValue(const Json& obj, const char* key, const std::string& path, bool& out) {
    out = ReadBool(obj, key, path, out);
}
inline void ReadValue(const Json& obj, const char* key, const std::string& path, int32_t& out) {
    out = ReadInt32(obj, key, path, out);
}
inline void ReadValue(const Json& obj, const char* key, const std::string& path, float& out) {
    out = ReadFloat(obj, key, path, out);
}
inline void ReadValue(const Json& obj, const char* key, const std::string& path,
                      engine::DateTime& out) {
    out = ReadDate(obj, key, path);
}
inline void ReadValue(const Json& obj, const char* key, const std::string& path, Text& out) {
    out = ReadOptionalString(obj, key, path);
}
inline void ReadValue(const Json& obj, const char* key, const std::string& path, IntList& out) {
    out = ReadOptionalIntList(obj, key, path);
}
template <class R>
void ReadValue(const Json& obj, const char* key, const std::string& path, List<R>& out) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return out.reset();
    std::string p = MemberPath(path, key);
    if (!it->is_array()) Fail(p, "expected a list or null");
    out.emplace();
    out->reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i)
        out->push_back(RecordFromJson<R>((*it)[i], p + "[" + std::to_string(i) + "]"));
}

template <class R>
Json RecordToJson(const R& record) {
    Json j = Json::object();
    schema::ForEachMember<R>(
        [&](const auto& m) { j[std::string(m.name)] = ValueToJson(record.*m.field); });
    return j;
}

template <class R>
R RecordFromJson(const Json& j, const std::string& path) {
    CheckObject(j, path.empty() ? "profile" : path, schema::kNames<R>);
    R record;
    // Member names are string literals, so their data is terminated.
    schema::ForEachMember<R>(
        [&](const auto& m) { ReadValue(j, m.name.data(), path, record.*m.field); });
    return record;
}

}  // namespace game::json
