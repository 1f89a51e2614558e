/*
 * Makes a FieldType out of a struct that lists its members, or out of a map with string keys, so
 * either can be copied, written as JSON and read back. DescribeFields fills a table of entries,
 * and the struct's methods walk it, handing each member to that member's own FieldType; this is
 * what lets records nest. Reading follows the keys in the JSON and stops at the first error, when
 * earlier keys are already stored.
 */
#pragma once
// Plain structs and name-keyed maps as described field types, so components can carry small
// records (animator states, material properties) that scene data writes as JSON objects.
//
//   struct Key { float time = 0; float value = 0;
//       static void DescribeFields(StructFields<Key>& f) {
//           f.Field("time", &Key::time).Field("value", &Key::value); } };
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Description.h"

namespace engine {

// Calls chain, and a hint goes to the entry added last, so Field must come before any hint.
template <class S>
class StructFields {
public:
    struct Entry {
        std::string name;
        const FieldType* type;
        // Turns the address of a struct into the address of this member, so the table works on
        // untyped pointers.
        std::function<void*(void*)> at;
        FieldHint hint;
    };

    template <class M>
    StructFields& Field(std::string name, M S::*member) {
        entries_.push_back(Entry{
            std::move(name), &FieldTypeOf<M>(),
            [member](void* s) -> void* { return &(static_cast<S*>(s)->*member); }, FieldHint{}});
        return *this;
    }
    // Hints for the field described last, as for a component's.
    StructFields& Range(double min, double max) {
        entries_.back().hint.min = min;
        entries_.back().hint.max = max;
        return *this;
    }
    StructFields& Clamped() {
        entries_.back().hint.clamp = true;
        return *this;
    }
    StructFields& Unit(std::string unit) {
        entries_.back().hint.unit = std::move(unit);
        return *this;
    }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// A static DescribeFields that accepts the table is all a struct needs for the traits below to
// apply.
template <class S>
concept DescribedStruct = requires(StructFields<S>& f) {
    S::DescribeFields(f);
};

template <class S>
struct FieldTraits<S, std::enable_if_t<DescribedStruct<S>>> : FieldType {
    static const FieldType& Get() {
        // One instance per type, living until the program ends, so entries can hold its address.
        static FieldTraits t;
        return t;
    }
    static const StructFields<S>& Fields() {
        // DescribeFields runs once, on first use, so the fields it lists cannot vary between
        // instances.
        static const StructFields<S> fields = [] {
            StructFields<S> f;
            S::DescribeFields(f);
            return f;
        }();
        return fields;
    }
    // For the Key struct above this gives: an object with "time", "value".
    std::string Expected() const override {
        std::string s = "an object with";
        const char* sep = " ";
        for (auto& e : Fields().Entries()) {
            s += sep;
            s += "\"" + e.name + "\"";
            sep = ", ";
        }
        return s;
    }
    void Copy(void* dst, const void* src, const RefRemap& remap) const override {
        // The accessor takes a mutable pointer, hence the cast; the source is only read.
        for (auto& e : Fields().Entries())
            e.type->Copy(e.at(dst), e.at(const_cast<void*>(src)), remap);
    }
    Json ToJson(const void* v, const FieldWriter& w) const override {
        Json out = Json::object();
        for (auto& e : Fields().Entries())
            out[e.name] = e.type->ToJson(e.at(const_cast<void*>(v)), w);
        return out;
    }
    // Keys left out keep their values, so a template copy's override changes only what it names;
    // unknown keys are an error so typos do not pass silently.
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader& r) const override {
        if (!j.is_object()) return Expected();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename StructFields<S>::Entry* found = Find(it.key());
            if (!found) return Expected() + ", not \"" + it.key() + "\"";
            void* slot = found->at(v);
            // Each level puts its key before the message, so a nested error names its keys from
            // the outside in.
            if (auto err = found->type->FromJson(slot, it.value(), r))
                return "\"" + it.key() + "\": " + TypeError(*found->type, found->hint, *err);
            std::string note;
            // The hint works on the stored value, so it runs after the read and can move the value
            // into range. A refused value stays in the slot.
            if (auto refused = ApplyHint(found->hint, *found->type, slot, &note))
                return "\"" + it.key() + "\": " + *refused;
            if (!note.empty()) r.Note("\"" + it.key() + "\": " + note);
        }
        return std::nullopt;
    }
    // Does the work of FromJson, but the error keeps the path, what was expected and what was
    // found apart.
    std::optional<FieldError> Read(void* v, const Json& j, FieldReader& r,
                                   const std::string& at) const override {
        if (!j.is_object()) return FieldError{at, Expected(), ShownValue(j)};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename StructFields<S>::Entry* found = Find(it.key());
            // An unknown key is reported at the path of the enclosing struct, and the key, cut to
            // 60 bytes, is what was found.
            if (!found) return FieldError{at, Expected(), "\"" + it.key().substr(0, 60) + "\""};
            // Key "time" inside "anim" becomes "anim.time"; at an unnamed root it is just "time".
            const std::string here = at.empty() ? it.key() : at + "." + it.key();
            void* slot = found->at(v);
            if (auto err = found->type->Read(slot, it.value(), r, here)) {
                // Equal paths mean this field's own value was wrong, so its hint belongs in the
                // message. An error from deeper, such as "anim.time" seen while reading "anim",
                // already describes the inner field and passes unchanged.
                if (err->at == here)
                    err->expected = TypeError(*found->type, found->hint, err->expected);
                return err;
            }
            std::string note;
            if (auto refused = ApplyHint(found->hint, *found->type, slot, &note))
                return FieldError{here, *refused, ShownValue(it.value())};
            if (!note.empty()) r.Note(here + ": " + note);
        }
        return std::nullopt;
    }

    // Returns null for an unknown key, which both readers turn into an error.
    static const typename StructFields<S>::Entry* Find(const std::string& key) {
        for (auto& e : Fields().Entries())
            if (e.name == key) return &e;
        return nullptr;
    }
};

// Properties by name: {"_Color": [1, 0, 0], "_Glossiness": 0.5}.
template <class V>
struct FieldTraits<std::map<std::string, V>> : FieldType {
    using M = std::map<std::string, V>;
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override {
        return "an object whose values are each " + FieldTypeOf<V>().Expected();
    }
    void Copy(void* dst, const void* src, const RefRemap& remap) const override {
        auto& d = *static_cast<M*>(dst);
        const auto& s = *static_cast<const M*>(src);
        // Copying replaces the whole map, unlike reading, which merges. The two maps must be
        // different objects, or clearing one would empty the source.
        d.clear();
        for (auto& [k, val] : s) FieldTypeOf<V>().Copy(&d[k], &val, remap);
    }
    Json ToJson(const void* v, const FieldWriter& w) const override {
        Json out = Json::object();
        for (auto& [k, val] : *static_cast<const M*>(v)) out[k] = FieldTypeOf<V>().ToJson(&val, w);
        return out;
    }
    // Indexing creates a missing entry before its value is read, so a failed read can leave a new
    // key behind. With "a" and "b" present, JSON naming "b" and "c" sets those two and keeps "a".
    std::optional<std::string> FromJson(void* v, const Json& j, FieldReader& r) const override {
        if (!j.is_object()) return Expected();
        auto& d = *static_cast<M*>(v);
        // Named entries are set and the others kept, as for structs. std::map nodes do not
        // move, so a reference resolved later still finds its slot.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (auto err = FieldTypeOf<V>().FromJson(&d[it.key()], it.value(), r))
                return "\"" + it.key() + "\": " + *err;
        return std::nullopt;
    }
};

}  // namespace engine
