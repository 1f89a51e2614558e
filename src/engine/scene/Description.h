#pragma once
// Described fields: each component type says once which of its fields the scene data can set and
// which of its operations buttons and sliders can call. Copies, scene loading and scene dumps
// all work from this one description.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

// Component.h includes this header, so the type stays incomplete here. The casts from Component
// sit in templates, which must be instantiated where the full type is known.
class Component;
class SceneObject;
struct TypeInfo;

using Json = nlohmann::ordered_json;

// Maps originals to their copies while an object tree is copied.
class RefRemap {
public:
    // Add all copies of a tree before copying its fields, or a reference to an object not yet
    // added would keep pointing at the original.
    void Add(const Living* original, Living* copy) { map_[original] = copy; }
    // nullptr means the object was not copied along.
    Living* Find(const Living* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    // Keyed by the address of the Living base, so callers convert to Living before a lookup.
    // Neither side is owned.
    std::unordered_map<const Living*, Living*> map_;
};

// What reading a field from scene data needs from the loader: references are written as object
// paths and are resolved once the whole scene stands.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Calls `set` with the object at `path` (or its first component of `componentType`), or
    // reports a missing reference. An empty path means an empty reference.
    virtual void ResolveLater(std::string path, const TypeInfo* componentType,
                              std::function<void(Living*)> set) = 0;
    // A value moved into its field's range, for the log.
    virtual void Note(const std::string& what) { (void)what; }
};

// What writing a field needs: the path under which a referenced object is found.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual std::string PathOf(const SceneObject& object) const = 0;
};

// What a field's value may be, beyond its type: scene data outside the range is refused, or
// moved to the nearest end and logged where a nearby value is harmless, so the simulation can
// trust the values it reads.
struct FieldHint {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool clamp = false;
    std::string unit;  // for messages: "kg", "s", "degrees"
    bool Limited() const {
        return min > -std::numeric_limits<double>::infinity() ||
               max < std::numeric_limits<double>::infinity();
    }
};

// Where reading data went wrong: the path of the part ("units[0].format"), what it must hold
// and a short showing of what it held.
struct FieldError {
    std::string at;
    std::string expected;
    std::string found;
};

// A value as an error message quotes it: short, and only its first level, so a deep value is
// never walked to make a message.
std::string ShownValue(const Json& j);

// One C++ field type as the description sees it.
class FieldType {
public:
    virtual ~FieldType() = default;
    // What the scene data must hold, for error messages: "a number", "true or false", ...
    virtual std::string Expected() const = 0;
    virtual void Copy(void* dst, const void* src, const RefRemap& remap) const = 0;
    virtual Json ToJson(const void* value, const FieldWriter& writer) const = 0;
    // Sets the field from scene data; returns what was expected when the data does not fit.
    virtual std::optional<std::string> FromJson(void* value, const Json& data,
                                                FieldReader& reader) const = 0;
    // The same, naming the failing part below `at`: records and lists say which key or item.
    virtual std::optional<FieldError> Read(void* value, const Json& data, FieldReader& reader,
                                           const std::string& at) const {
        if (auto err = FromJson(value, data, reader)) return FieldError{at, *err, ShownValue(data)};
        return std::nullopt;
    }
    // Numbers (and enumerations) as a double, for range hints; other types have none.
    virtual std::optional<double> Number(const void*) const { return std::nullopt; }
    virtual void SetNumber(void*, double) const {}
    // What a value inside the hint's range is, for messages.
    virtual std::string ExpectedIn(const FieldHint& hint) const;
    // What a value of the wrong kind is told, for a hinted field: the type's own expectation,
    // except where the hint narrows it (an enumeration's names).
    virtual std::string ExpectedWith(const FieldHint&) const { return Expected(); }
};

// A field's type error as its message words it: narrowed by the hint where the type can say so.
inline std::string TypeError(const FieldType& type, const FieldHint& hint, std::string error) {
    return hint.Limited() && error == type.Expected() ? type.ExpectedWith(hint) : error;
}

// Checks a value just read against its hint. A value out of range is refused (the result says
// what was expected) or, for a clamping hint, set to the nearest end with `note` saying so.
std::optional<std::string> ApplyHint(const FieldHint& hint, const FieldType& type, void* value,
                                     std::string* note);

// Enable lets one specialisation cover a family of types, such as all integers. The general
// template has no body, so describing a field of an unsupported type fails to compile.
template <class M, class Enable = void>
struct FieldTraits;  // specialised per field type below; FieldTraits<M>::Get() is the singleton

template <class M>
const FieldType& FieldTypeOf() {
    // The singleton is a static, so a FieldInfo can keep its address.
    return FieldTraits<M>::Get();
}

// ---- Enumerations: a name table found by argument-dependent lookup:
//   inline std::span<const EnumName> EnumNameTable(Gear*) { static const EnumName t[] = ...; }
struct EnumName {
    // Not owned, so the text must outlive the table.
    const char* name;
    int value;
};

// An enumeration without a name table fails this test, has no FieldTraits and cannot be a
// described field.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) {
    { EnumNameTable(e) } -> std::convertible_to<std::span<const EnumName>>;
};

template <class E>
std::string_view EnumToName(E value) {
    // The null pointer serves only to pick the table by its type. When two names share a value,
    // the first one wins.
    for (const EnumName& n : EnumNameTable(static_cast<E*>(nullptr)))
        if (n.value == static_cast<int>(value)) return n.name;
    // An empty view tells the caller that the value has no name.
    return {};
}

// ---- Bindable operations -------------------------------------------------------------------

enum class ArgKind : uint8_t { None, Bool, Int, Float, Text };
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(Component&)> at;
    FieldHint hint;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Expects an argument of exactly the kind in `arg`, because std::get throws on another one.
    // Binding::Invoke converts before it calls.
    std::function<void(Component&, const OpArg&)> call;
};

// What a component is to the physics step, whose first step after a load tests every body
// against every collider that overlaps it: the scene loader bounds how many of each one load
// makes.
enum class PhysicsPart : uint8_t { None, Collider, Body };

struct TypeInfo {
    std::string name;
    int order = 0;  // execution order: lower runs first
    PhysicsPart physicsPart = PhysicsPart::None;
    // Empty for abstract types and for those without a default constructor, so test it before
    // calling.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // True for derived types as well, unlike a comparison of names.
    std::function<bool(const Component&)> isInstance;

    // Returns nullptr when nothing matches. The pointer leads into the vector, so adding another
    // field can invalidate it.
    const FieldInfo* FindField(std::string_view n) const;
    const OperationInfo* FindOperation(std::string_view n) const;
};

// Component types known by name, for scene data.
class ComponentRegistry {
public:
    // Keeps a pointer to the TypeInfo, which therefore has to live as long as the registry; those
    // from TypeOf are never freed.
    static void Add(TypeInfo& type);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

template <class T>
class Description {
public:
    explicit Description(TypeInfo& info) : info_(info) {}

    template <class B, class M>
    requires std::derived_from<T, B> Description& Field(std::string name, M B::*member) {
        info_.fields.push_back(
            FieldInfo{std::move(name), &FieldTypeOf<M>(),
                      [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); },
                      FieldHint{}});
        return *this;
    }

    // Takes non-const member functions that return void and have no parameter; the argument passed
    // at the call is ignored.
    template <class B>
    requires std::derived_from<T, B> Description& Operation(std::string name, void (B::*op)()) {
        return Add(std::move(name), ArgKind::None,
                   [op](Component& c, const OpArg&) { (static_cast<T&>(c).*op)(); });
    }
    // A may be a const reference: const and reference are stripped to find the kind, so
    // VisualEffect::SendEvent, which takes const std::string&, becomes Text.
    template <class B, class A>
    requires std::derived_from<T, B> Description& Operation(std::string name, void (B::*op)(A)) {
        using Plain = std::remove_cvref_t<A>;
        constexpr ArgKind kind = std::is_same_v<Plain, bool>          ? ArgKind::Bool
                                 : std::is_same_v<Plain, int>         ? ArgKind::Int
                                 : std::is_same_v<Plain, float>       ? ArgKind::Float
                                 : std::is_same_v<Plain, std::string> ? ArgKind::Text
                                                                      : ArgKind::None;
        // Other parameter types end as None above and stop the build here. Even double is refused,
        // as no conversion is done at this point.
        static_assert(kind != ArgKind::None, "bindable operations take bool, int, float or text");
        return Add(std::move(name), kind, [op](Component& c, const OpArg& arg) {
            (static_cast<T&>(c).*op)(std::get<Plain>(arg));
        });
    }

    Description& Order(int order) {
        info_.order = order;
        return *this;
    }
    Description& Part(PhysicsPart part) {
        info_.physicsPart = part;
        return *this;
    }

    // Hints for the field described last.
    Description& Range(double min, double max) {
        info_.fields.back().hint.min = min;
        info_.fields.back().hint.max = max;
        return *this;
    }
    Description& Clamped() {
        info_.fields.back().hint.clamp = true;
        return *this;
    }
    Description& Unit(std::string unit) {
        info_.fields.back().hint.unit = std::move(unit);
        return *this;
    }

private:
    Description& Add(std::string name, ArgKind kind,
                     std::function<void(Component&, const OpArg&)> call) {
        // Names are not checked for duplicates; FindOperation returns the first one added.
        info_.operations.push_back(OperationInfo{std::move(name), kind, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

// Describe has to accept Description<T>& itself. One inherited from a base and taking the base's
// own Description does not match, so such a type gets a TypeInfo without fields or operations.
template <class T>
concept Described = requires(Description<T>& d) {
    T::Describe(d);
};

// The one TypeInfo of a component type, built from its Describe on first use.
template <class T>
TypeInfo& TypeOf() {
    // The language runs this initialiser once, whichever caller comes first, so callers can
    // compare and keep the address.
    static TypeInfo* info = [] {
        auto* t = new TypeInfo();  // lives for the program, like the type itself
        // A provisional name whose text depends on the compiler. A type used only in a Ref and
        // never registered keeps it, also in error messages.
        t->name = typeid(T).name();
        // The test must be made at compile time, since new T() would not compile for an abstract
        // type.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t->create = [] { return std::unique_ptr<Component>(new T()); };
        t->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (Described<T>) {
            Description<T> d(*t);
            T::Describe(d);
        }
        return t;
    }();
    return *info;
}

// The result is there so that a static variable's initialiser can carry out the registration.
template <class T>
bool RegisterComponent(const char* name) {
    TypeInfo& t = TypeOf<T>();
    // Has to come before Add, which files the type under its current name.
    t.name = name;
    ComponentRegistry::Add(t);
    return true;
}

// In a component's source file: makes the type known to scene data by its class name.
#define DS_REGISTER_COMPONENT(Type)                           \
    [[maybe_unused]] static const bool ds_registered_##Type = \
        ::engine::RegisterComponent<Type>(#Type)

// ---- Field types -----------------------------------------------------------------------------

namespace detail {
// Copies by plain assignment, for types that hold no references and so have nothing to remap.
template <class M>
class ValueField : public FieldType {
public:
    void Copy(void* dst, const void* src, const RefRemap&) const override {
        *static_cast<M*>(dst) = *static_cast<const M*>(src);
    }
};

std::optional<float> ReadFloat(const Json& j);
Json WriteVec(std::span<const float> v);
// Succeeds only for an array of exactly out.size() numbers. On failure the items before the bad
// one have already been written, so pass a temporary.
bool ReadVec(const Json& j, std::span<float> out);
}  // namespace detail

template <>
struct FieldTraits<bool> : detail::ValueField<bool> {
    // The traits hold no data, so a single instance can serve all fields of the type.
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override { return "true or false"; }
    Json ToJson(const void* v, const FieldWriter&) const override {
        return *static_cast<const bool*>(v);
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override {
        // The numbers 0 and 1 are refused.
        if (!j.is_boolean()) return Expected();
        *static_cast<bool*>(v) = j.get<bool>();
        return std::nullopt;
    }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
    : detail::ValueField<I> {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override { return "a whole number"; }
    Json ToJson(const void* v, const FieldWriter&) const override {
        return *static_cast<const I*>(v);
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override {
        int64_t n = 0;
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > uint64_t(INT64_MAX)) return Expected() + " in range";
            n = j.get<int64_t>();
        } else if (j.is_number_integer()) {
            n = j.get<int64_t>();
        } else if (j.is_number_float()) {
            // 3.0 is a whole number too; 3.5 is not.
            double d = j.get<double>();
            if (!(d >= -9.2e18 && d <= 9.2e18) || d != static_cast<double>(static_cast<int64_t>(d)))
                return Expected();
            n = static_cast<int64_t>(d);
        } else {
            return Expected();
        }
        if (n < int64_t(std::numeric_limits<I>::min()) ||
            (n > 0 && uint64_t(n) > uint64_t(std::numeric_limits<I>::max())))
            return Expected() + " in range";
        *static_cast<I*>(v) = static_cast<I>(n);
        return std::nullopt;
    }
    std::optional<double> Number(const void* v) const override {
        return static_cast<double>(*static_cast<const I*>(v));
    }
    void SetNumber(void* v, double n) const override {
        *static_cast<I*>(v) = static_cast<I>(std::round(n));
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> : detail::ValueField<F> {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override { return "a number"; }
    Json ToJson(const void* v, const FieldWriter&) const override {
        return *static_cast<const F*>(v);
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override {
        if (!j.is_number()) return Expected();
        // 1e39 is a number to JSON but infinite as a float: nothing downstream expects that.
        const double d = j.get<double>();
        if (std::fabs(d) > double(std::numeric_limits<F>::max())) return Expected() + " in range";
        *static_cast<F*>(v) = static_cast<F>(d);
        return std::nullopt;
    }
    std::optional<double> Number(const void* v) const override {
        return static_cast<double>(*static_cast<const F*>(v));
    }
    void SetNumber(void* v, double n) const override { *static_cast<F*>(v) = static_cast<F>(n); }
};

template <>
struct FieldTraits<std::string> : detail::ValueField<std::string> {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override { return "text"; }
    Json ToJson(const void* v, const FieldWriter&) const override {
        return *static_cast<const std::string*>(v);
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override {
        if (!j.is_string()) return Expected();
        *static_cast<std::string*>(v) = j.get<std::string>();
        return std::nullopt;
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<NamedEnum<E>>> : detail::ValueField<E> {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override {
        std::string s = "one of";
        const char* sep = " ";
        for (const EnumName& n : EnumNameTable(static_cast<E*>(nullptr))) {
            s += sep;
            s += n.name;
            sep = ", ";
        }
        return s + " (or its number)";
    }
    Json ToJson(const void* v, const FieldWriter&) const override {
        E e = *static_cast<const E*>(v);
        std::string_view name = EnumToName(e);
        if (name.empty()) return static_cast<int>(e);
        return std::string(name);
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override {
        auto table = EnumNameTable(static_cast<E*>(nullptr));
        if (j.is_string()) {
            for (const EnumName& n : table)
                if (j.get<std::string>() == n.name) {
                    *static_cast<E*>(v) = static_cast<E>(n.value);
                    return std::nullopt;
                }
        } else if (j.is_number_integer()) {
            // Numbers outside the table are kept: the game stores some enumerations as numbers.
            *static_cast<E*>(v) = static_cast<E>(j.get<int>());
            return std::nullopt;
        }
        return Expected();
    }
    std::optional<double> Number(const void* v) const override {
        return static_cast<double>(static_cast<int>(*static_cast<const E*>(v)));
    }
    void SetNumber(void* v, double n) const override {
        *static_cast<E*>(v) = static_cast<E>(static_cast<int>(std::round(n)));
    }
    std::string ExpectedWith(const FieldHint& hint) const override { return ExpectedIn(hint); }
    // A ranged enumeration takes the names in its range only.
    std::string ExpectedIn(const FieldHint& hint) const override {
        std::string s = "one of";
        const char* sep = " ";
        for (const EnumName& n : EnumNameTable(static_cast<E*>(nullptr))) {
            if (n.value < hint.min || n.value > hint.max) continue;
            s += sep;
            s += n.name;
            sep = ", ";
        }
        return s;
    }
};

template <>
struct FieldTraits<Color> : detail::ValueField<Color> {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override {
        return "a colour: [r, g, b] or [r, g, b, a] from 0 to 1, or \"#rrggbb\"/\"#rrggbbaa\"";
    }
    // Writes four numbers, whichever form the colour was read from.
    Json ToJson(const void* v, const FieldWriter&) const override;
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override;
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> : detail::ValueField<glm::vec<N, float>> {
    using V = glm::vec<N, float>;
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override { return "a list of " + std::to_string(N) + " numbers"; }
    Json ToJson(const void* v, const FieldWriter&) const override {
        const V& x = *static_cast<const V*>(v);
        // Relies on a vector's components lying next to each other in memory.
        return detail::WriteVec(std::span<const float>(&x[0], N));
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override {
        V& x = *static_cast<V*>(v);
        // Reading goes to a copy, so a list with a bad last item leaves the field as it was.
        V tmp = x;
        if (!detail::ReadVec(j, std::span<float>(&tmp[0], N))) return Expected();
        x = tmp;
        return std::nullopt;
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> : detail::ValueField<Quat> {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override { return "Euler angles in degrees: a list of 3 numbers"; }
    Json ToJson(const void* v, const FieldWriter&) const override;
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader&) const override;
};

template <class E>
struct FieldTraits<std::vector<E>> : FieldType {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override {
        return "a list, each item " + FieldTypeOf<E>().Expected();
    }
    void Copy(void* dst, const void* src, const RefRemap& remap) const override {
        auto& d = *static_cast<std::vector<E>*>(dst);
        const auto& s = *static_cast<const std::vector<E>*>(src);
        d.assign(s.size(), E{});
        for (size_t i = 0; i < s.size(); ++i) FieldTypeOf<E>().Copy(&d[i], &s[i], remap);
    }
    Json ToJson(const void* v, const FieldWriter& w) const override {
        Json out = Json::array();
        for (const E& e : *static_cast<const std::vector<E>*>(v))
            out.push_back(FieldTypeOf<E>().ToJson(&e, w));
        return out;
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader& r) const override {
        if (!j.is_array()) return Expected();
        auto& d = *static_cast<std::vector<E>*>(v);
        // Items are built in place: a reference resolved later writes into its own slot.
        d.assign(j.size(), E{});
        for (size_t i = 0; i < j.size(); ++i)
            if (auto err = FieldTypeOf<E>().FromJson(&d[i], j[i], r))
                return "item " + std::to_string(i) + ": " + *err;
        return std::nullopt;
    }
    std::optional<FieldError> Read(void* v, const Json& j, FieldReader& r,
                                   const std::string& at) const override {
        if (!j.is_array()) return FieldError{at, Expected(), ShownValue(j)};
        auto& d = *static_cast<std::vector<E>*>(v);
        d.assign(j.size(), E{});
        for (size_t i = 0; i < j.size(); ++i)
            if (auto err =
                    FieldTypeOf<E>().Read(&d[i], j[i], r, at + "[" + std::to_string(i) + "]"))
                return err;
        return std::nullopt;
    }
};

// References: written as the path of the object (for a component, the object that holds it).
std::string RefExpected(const TypeInfo* componentType);
// A null target is written as JSON null, which FromJson reads back as an empty reference.
Json RefToJson(const Living* target, const FieldWriter& writer);

template <class T>
struct FieldTraits<Ref<T>> : FieldType {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    // Gives nullptr when the reference is to an object rather than a component. The type is looked
    // up on use, not when the traits are built: a component with a Ref to its own type would
    // otherwise enter TypeOf again while its Describe is still running.
    static const TypeInfo* Target() {
        if constexpr (std::is_same_v<T, SceneObject>)
            return nullptr;
        else
            return &TypeOf<T>();
    }
    std::string Expected() const override { return RefExpected(Target()); }
    void Copy(void* dst, const void* src, const RefRemap& remap) const override {
        const Ref<T>& s = *static_cast<const Ref<T>*>(src);
        Ref<T>& d = *static_cast<Ref<T>*>(dst);
        // Keeps the original target unless it was copied along; a reference within the tree moves
        // to the copy, one leading outside stays shared.
        d = s;
        if (T* target = s.Get())
            if (Living* copy = remap.Find(static_cast<const Living*>(target)))
                d = Ref<T>(dynamic_cast<T*>(copy));
    }
    Json ToJson(const void* v, const FieldWriter& w) const override {
        const T* target = static_cast<const Ref<T>*>(v)->Get();
        return RefToJson(target, w);
    }
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader& r) const override {
        if (j.is_null()) {
            // An explicit null empties the reference at once, without involving the reader.
            static_cast<Ref<T>*>(v)->Reset();
            return std::nullopt;
        }
        if (!j.is_string()) return Expected();
        auto* slot = static_cast<Ref<T>*>(v);
        // The callback holds the field's address, so the component must stay in place until it has
        // run. Success here means only that the data was text; whether the path leads anywhere is
        // found out later. A target of another type casts to nullptr.
        r.ResolveLater(j.get<std::string>(), Target(),
                       [slot](Living* target) { *slot = Ref<T>(dynamic_cast<T*>(target)); });
        return std::nullopt;
    }
};

}  // namespace engine
