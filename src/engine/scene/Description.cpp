/*
 * Turns described fields into JSON and back, and keeps the table through which component types are
 * found by name. Reading runs in two stages: a field type's FromJson parses the value and returns
 * a text of what it expected on failure, then ApplyHint checks the stored number against the
 * field's range. An empty optional means success throughout. The only shared state is the type
 * table, which holds pointers and does not own the types.
 */
#include "engine/scene/Description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/scene/SceneObject.h"

namespace engine {

// The first match wins. The pointer goes into the vector, so describing another field afterwards
// may leave it dangling.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const OperationInfo& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

namespace {
// A function-local static is built on first use, so types can register during static
// initialization of other source files in any order. The transparent std::less<> lets Find look up
// a string_view without building a string.
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, TypeInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

void ComponentRegistry::Add(TypeInfo& type) {
    // The name is copied as the key here, so it must be set before this call. A second type under
    // the same name replaces the first.
    Registry()[type.name] = &type;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

// The map is sorted, so the types come out in name order, whatever order they registered in.
std::vector<const TypeInfo*> ComponentRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : Registry()) out.push_back(t);
    return out;
}

namespace detail {

std::optional<float> ReadFloat(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    return j.get<float>();
}

Json WriteVec(std::span<const float> v) {
    Json out = Json::array();
    for (float f : v) out.push_back(f);
    return out;
}

// Items are written as they are read, so a failure midway leaves `out` partly changed; callers
// read into a temporary to keep the field intact.
bool ReadVec(const Json& j, std::span<float> out) {
    if (!j.is_array() || j.size() != out.size()) return false;
    for (size_t i = 0; i < out.size(); ++i) {
        auto f = ReadFloat(j[i]);
        if (!f) return false;
        out[i] = *f;
    }
    return true;
}

}  // namespace detail

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Json FieldTraits<Color>::ToJson(const void* v, const FieldWriter&) const {
    const Color& c = *static_cast<const Color*>(v);
    float parts[4] = {c.r, c.g, c.b, c.a};
    return detail::WriteVec(parts);
}

std::optional<std::string> FieldTraits<Color>::FromJson(void* v, const Json& j,
                                                        FieldReader&) const {
    Color& c = *static_cast<Color*>(v);
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Expected();
        int bytes[4] = {0, 0, 0, 255};
        // Each pass reads two digits after the '#': "#ff8000" gives 255, 128 and 0 at i = 0, 2 and
        // 4, and alpha keeps its preset 255.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) return Expected();
            bytes[i / 2] = hi * 16 + lo;
        }
        // The colour is assigned only after every digit has parsed, so a bad string leaves the old
        // value.
        c = Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                             static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
        return std::nullopt;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return Expected();
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        auto f = detail::ReadFloat(j[i]);
        if (!f) return Expected();
        parts[i] = *f;
    }
    c = Color{parts[0], parts[1], parts[2], parts[3]};
    return std::nullopt;
}

Json FieldTraits<Quat>::ToJson(const void* v, const FieldWriter&) const {
    Vec3 e = EulerAngles(*static_cast<const Quat*>(v));
    float parts[3] = {e.x, e.y, e.z};
    return detail::WriteVec(parts);
}

std::optional<std::string> FieldTraits<Quat>::FromJson(void* v, const Json& j, FieldReader&) const {
    float e[3];
    if (!detail::ReadVec(j, e)) return Expected();
    *static_cast<Quat*>(v) = Euler(e[0], e[1], e[2]);
    return std::nullopt;
}

std::string ShownValue(const Json& j) {
    constexpr size_t kShown = 60;
    auto shallow = [](const Json& v) -> std::string {
        if (v.is_array()) return v.empty() ? "[]" : "[...]";
        if (v.is_object()) return v.empty() ? "{}" : "{...}";
        // The replace handler substitutes invalid UTF-8, where the default one would throw while
        // an error message is being built.
        return v.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    std::string s;
    if (j.is_array() || j.is_object()) {
        s = j.is_array() ? "[" : "{";
        bool first = true;
        // The length is tested before each item, so a huge list stops soon after 60 characters;
        // the overshoot is trimmed below.
        for (auto it = j.begin(); it != j.end() && s.size() <= kShown; ++it) {
            if (!first) s += ",";
            first = false;
            if (j.is_object())
                s += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ":";
            s += shallow(*it);
        }
        s += j.is_array() ? "]" : "}";
    } else {
        s = shallow(j);
    }
    // Keeps 57 characters plus the three dots, 60 in all.
    if (s.size() > kShown) s = s.substr(0, kShown - 3) + "...";
    return s;
}

namespace {
std::string Figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}
}  // namespace

// Needs a hint with at least one finite end, since the last return assumes a maximum. With 0, 10
// and "kg" it gives "0 to 10 kg".
std::string FieldType::ExpectedIn(const FieldHint& hint) const {
    const std::string unit = hint.unit.empty() ? "" : " " + hint.unit;
    const bool low = hint.min > -std::numeric_limits<double>::infinity();
    const bool high = hint.max < std::numeric_limits<double>::infinity();
    if (low && high) return Figure(hint.min) + " to " + Figure(hint.max) + unit;
    if (low) return "at least " + Figure(hint.min) + unit;
    return "at most " + Figure(hint.max) + unit;
}

std::optional<std::string> ApplyHint(const FieldHint& hint, const FieldType& type, void* value,
                                     std::string* note) {
    if (!hint.Limited()) return std::nullopt;
    const std::optional<double> n = type.Number(value);
    // NaN fails both comparisons and so goes on to the refusal below, even for a clamping hint, as
    // it has no nearest end.
    if (!n || (*n >= hint.min && *n <= hint.max)) return std::nullopt;
    if (!hint.clamp || std::isnan(*n)) return type.ExpectedIn(hint);
    const double to = *n < hint.min ? hint.min : hint.max;
    type.SetNumber(value, to);
    // For 12 in a range of 0 to 10 the note reads "12 is outside 0 to 10; using 10".
    if (note) *note = Figure(*n) + " is outside " + type.ExpectedIn(hint) + "; using " + Figure(to);
    return std::nullopt;
}

std::string RefExpected(const TypeInfo* componentType) {
    if (!componentType) return "the path of an object, or null";
    return "the path of an object with a " + componentType->name + ", or null";
}

// A component is written as its object's path alone; the field's own type tells the reader which
// component to look for there.
Json RefToJson(const Living* target, const FieldWriter& writer) {
    if (!target) return nullptr;
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return writer.PathOf(*o);
    if (auto* c = dynamic_cast<const Component*>(target)) return writer.PathOf(c->Object());
    return nullptr;
}

}  // namespace engine
