/*
 * Converts single profile values between C++ and JSON. Readers look up a key, give a default when
 * it is missing and throw a FieldError with the full path when the value has the wrong type or
 * range. The writers produce forms that these readers accept, including text for NaN and infinity
 * and null for an absent list.
 */
#include "game/profile/JsonFields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game::json {

void Fail(const std::string& path, const std::string& what) {
    throw FieldError{path + ": " + what};
}

// Only the keys are judged here; a missing key is no error, and the values are left to the
// readers.
void CheckObject(const Json& j, const std::string& path, std::span<const std::string_view> known) {
    if (!j.is_object()) Fail(path, "expected an object");
    for (const auto& item : j.items()) {
        bool found = false;
        for (auto k : known) found = found || k == item.key();
        if (!found) Fail(path, "unknown field '" + item.key() + "'");
    }
}

std::string MemberPath(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

namespace {

std::string Join(const std::string& path, const char* key) {
    return MemberPath(path, key);
}

// Returns a whole number within lo and hi, both included. A number with a fraction or exponent,
// such as 1.0, is stored as floating point by the parser and refused. The bound hi must not be
// negative, as it is cast to unsigned below.
int64_t ToInteger(const Json& v, const std::string& path, int64_t lo, int64_t hi) {
    int64_t n = 0;
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        // Unsigned values are compared before the cast, since one above the int64_t range would
        // turn negative. For an int32_t field, 3000000000 exceeds 2147483647 and fails here.
        if (u > static_cast<uint64_t>(hi)) Fail(path, "number out of range");
        n = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        n = v.get<int64_t>();
    } else {
        Fail(path, "expected a whole number");
    }
    if (n < lo || n > hi) Fail(path, "number out of range");
    return n;
}

}  // namespace

bool ReadBool(const Json& obj, const char* key, const std::string& path, bool fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) Fail(Join(path, key), "expected true or false");
    return it->get<bool>();
}

int32_t ReadInt32(const Json& obj, const char* key, const std::string& path, int32_t fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    return static_cast<int32_t>(ToInteger(*it, Join(path, key), std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()));
}

// Any text other than the three special words falls through to the number check and fails there.
float ReadFloat(const Json& obj, const char* key, const std::string& path, float fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    // JSON has no NaN or infinity, so those travel as text.
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    if (!it->is_number()) Fail(Join(path, key), "expected a number");
    double d = it->get<double>();
    // FloatToJson writes the largest float as 3.4028235e+38, a little above it; everything
    // below the midpoint to the next power of two still rounds to a finite float.
    constexpr double kFloatLimit = 0x1.ffffffp127;
    // The negated comparison also refuses NaN, for which every ordering test is false.
    if (!(std::abs(d) < kFloatLimit))
        Fail(Join(path, key), "number out of range for a 32-bit float");
    return static_cast<float>(d);
}

// A missing date gives the default one, and a date object may lack either member, which then keeps
// its default. Negative ticks are refused by the lower bound of 0.
engine::DateTime ReadDate(const Json& obj, const char* key, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    std::string p = Join(path, key);
    CheckObject(*it, p, {"ticks", "kind"});
    engine::DateTime d;
    auto ticks = it->find("ticks");
    if (ticks != it->end())
        d.ticks = ToInteger(*ticks, p + ".ticks", 0, engine::DateTime::kMaxTicks);
    auto kind = it->find("kind");
    if (kind != it->end()) {
        if (!kind->is_string()) Fail(p + ".kind", "expected \"Unspecified\", \"Utc\" or \"Local\"");
        const auto& k = kind->get_ref<const std::string&>();
        if (k == "Unspecified")
            d.kind = engine::DateKind::Unspecified;
        else if (k == "Utc")
            d.kind = engine::DateKind::Utc;
        else if (k == "Local")
            d.kind = engine::DateKind::Local;
        else
            Fail(p + ".kind", "expected \"Unspecified\", \"Utc\" or \"Local\", not \"" + k + "\"");
    }
    return d;
}

// Null and a missing key both give nullopt, while an empty text stays a value of its own.
std::optional<std::string> ReadOptionalString(const Json& obj, const char* key,
                                              const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) Fail(Join(path, key), "expected text or null");
    return it->get<std::string>();
}

// One bad entry fails the whole list, and the path names its position, as in "ids[2]" for the
// third.
std::optional<std::vector<int32_t>> ReadOptionalIntList(const Json& obj, const char* key,
                                                        const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::nullopt;
    std::string p = Join(path, key);
    if (!it->is_array()) Fail(p, "expected a list of whole numbers or null");
    std::vector<int32_t> out;
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i)
        out.push_back(static_cast<int32_t>(ToInteger((*it)[i], p + "[" + std::to_string(i) + "]",
                                                     std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max())));
    return out;
}

Json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as the same float, so 0.1f shows as 0.1.
    char buf[32];
    // Converting 0.1f straight to double would give 0.10000000149011612; going through the short
    // text gives the double 0.1 instead. ReadFloat's cast brings back the same float.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

// A kind other than Utc or Local is written as "Unspecified", so the text is one that ReadDate
// accepts.
Json DateToJson(const engine::DateTime& date) {
    const char* kind = date.kind == engine::DateKind::Utc     ? "Utc"
                       : date.kind == engine::DateKind::Local ? "Local"
                                                              : "Unspecified";
    return Json{{"ticks", date.ticks}, {"kind", kind}};
}

// An absent list becomes null and an empty one becomes [], which keeps the two apart when read
// back.
Json IntListToJson(const std::optional<std::vector<int32_t>>& list) {
    if (!list) return nullptr;
    return Json(*list);
}

}  // namespace game::json
