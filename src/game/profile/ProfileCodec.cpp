#include "game/profile/ProfileCodec.h"

#include <array>
#include <new>
#include <utility>

#include "engine/core/Text.h"
#include "game/profile/NrbfReader.h"
#include "game/profile/NrbfWriter.h"
#include "game/profile/OnePassDecoder.h"

namespace game {

namespace {

// The layouts carry this id as a constant, while EncodeProfile draws the library's id from the
// writer. The two agree only as long as the library takes the second id, straight after the root.
constexpr int32_t kLibraryId = 2;

template <class R>
std::string ArrayClass() {
    return std::string(schema::Record<R>::kClassName) + "[]";
}

// ---------------------------------------------------------------------------------------------
// Class layouts, made once from the schema.

template <class R>
const nrbf::ClassLayout& RecordLayout();

// Built on first use and kept for the life of the program, so the returned reference stays valid.
// It needs only the record's class name, not RecordLayout, which lets RecordLayout ask for it
// while its own static is still being initialised.
template <class R>
const nrbf::ClassLayout& RecordListLayout() {
    static const nrbf::ClassLayout layout = nrbf::ListLayout(
        schema::Record<R>::kClassName, kProfileLibraryName,
        {nrbf::BinaryType::Class, nrbf::PrimitiveType::None, ArrayClass<R>(), kLibraryId});
    return layout;
}

nrbf::MemberType Primitive(nrbf::PrimitiveType p) {
    return {nrbf::BinaryType::Primitive, p, {}, 0};
}
// The pointer parameter of the TypeOf overloads only selects by type. RecordLayout passes null, so
// an overload must not dereference it.
nrbf::MemberType TypeOf(const bool*) {
    return Primitive(nrbf::PrimitiveType::Boolean);
}
nrbf::MemberType TypeOf(const int32_t*) {
    return Primitive(nrbf::PrimitiveType::Int32);
}
nrbf::MemberType TypeOf(const float*) {
    return Primitive(nrbf::PrimitiveType::Single);
}
nrbf::MemberType TypeOf(const engine::DateTime*) {
    return Primitive(nrbf::PrimitiveType::DateTime);
}
nrbf::MemberType TypeOf(const Text*) {
    return {nrbf::BinaryType::String, nrbf::PrimitiveType::None, {}, 0};
}
nrbf::MemberType TypeOf(const IntList*) {
    return {nrbf::BinaryType::SystemClass, nrbf::PrimitiveType::None, nrbf::Int32ListLayout().name,
            0};
}
template <class R>
nrbf::MemberType TypeOf(const List<R>*) {
    return {nrbf::BinaryType::SystemClass, nrbf::PrimitiveType::None, RecordListLayout<R>().name,
            0};
}

template <class R>
const nrbf::ClassLayout& RecordLayout() {
    static const nrbf::ClassLayout layout = [] {
        nrbf::ClassLayout l;
        l.name = schema::Record<R>::kClassName;
        l.libraryId = kLibraryId;
        // Names and types are appended in one walk, so entry i of both lists describes the same
        // member, in the order WriteRecord later writes the values.
        schema::ForEachMember<R>([&](const auto& m) {
            using T = typename std::remove_cvref_t<decltype(m)>::Type;
            l.memberNames.emplace_back(m.FileName());
            l.memberTypes.push_back(TypeOf(static_cast<const T*>(nullptr)));
        });
        return l;
    }();
    return layout;
}

// ---------------------------------------------------------------------------------------------
// Encoder: the runtime serializer's order, each object after the one that first refers to it.

template <class R>
void WriteRecord(nrbf::Writer& w, const void* object, int32_t id);

void WriteValue(nrbf::Writer& w, bool v) {
    w.Boolean(v);
}
void WriteValue(nrbf::Writer& w, int32_t v) {
    w.Int32(v);
}
void WriteValue(nrbf::Writer& w, float v) {
    w.Single(v);
}
void WriteValue(nrbf::Writer& w, const engine::DateTime& v) {
    w.DateTime(v);
}
// Text takes its id and is written in place, whereas a list writes only a reference here and its
// object follows later.
void WriteValue(nrbf::Writer& w, const Text& v) {
    if (v)
        w.String(w.NewId(), *v);
    else
        w.Null();
}

// Functions given to the writer as callbacks share this signature, so the element type is lost on
// the way. The pointer must be to exactly the type cast to here, the vector itself and not the
// optional around it.
void WriteIntArray(nrbf::Writer& w, const void* object, int32_t id) {
    const auto& items = *static_cast<const std::vector<int32_t>*>(object);
    w.Int32Array(id, items, nrbf::ListCapacity(items.size()));
}

template <class R>
void WriteRecordArray(nrbf::Writer& w, const void* object, int32_t id) {
    const auto& items = *static_cast<const std::vector<R>*>(object);
    int32_t capacity = nrbf::ListCapacity(items.size());
    w.ClassArray(id, schema::Record<R>::kClassName, kLibraryId, capacity);
    // The loop variable has to be a reference: its address is kept until the record is written,
    // and a copy would be gone by then.
    for (const R& item : items) w.Reference(w.Defer(&WriteRecord<R>, &item));
    // Null slots pad the array to its declared capacity; 3 items in an array of capacity 4 leave
    // one null.
    w.Nulls(capacity - static_cast<int32_t>(items.size()));
}

// The game fills its lists one Add at a time, so each has counted one change per element.
void WriteIntList(nrbf::Writer& w, const void* object, int32_t id) {
    const auto& items = *static_cast<const std::vector<int32_t>*>(object);
    auto size = static_cast<int32_t>(items.size());
    w.List(id, nrbf::Int32ListLayout(), size, size, &WriteIntArray, object);
}

template <class R>
void WriteRecordList(nrbf::Writer& w, const void* object, int32_t id) {
    const auto& items = *static_cast<const std::vector<R>*>(object);
    auto size = static_cast<int32_t>(items.size());
    w.List(id, RecordListLayout<R>(), size, size, &WriteRecordArray<R>, object);
}

// A missing list is written as null and an empty one as a list object of size 0, so the two stay
// distinct in the file. The deferred pointer refers into the profile, which must stay unchanged
// until Drain has run.
void WriteValue(nrbf::Writer& w, const IntList& v) {
    if (v)
        w.Reference(w.Defer(&WriteIntList, &*v));
    else
        w.Null();
}
template <class R>
void WriteValue(nrbf::Writer& w, const List<R>& v) {
    if (v)
        w.Reference(w.Defer(&WriteRecordList<R>, &*v));
    else
        w.Null();
}

template <class R>
void WriteRecord(nrbf::Writer& w, const void* object, int32_t id) {
    const R& record = *static_cast<const R*>(object);
    w.BeginClass(id, RecordLayout<R>());
    // The values carry no names here, so they must follow the layout's member order; both come
    // from ForEachMember.
    schema::ForEachMember<R>([&](const auto& m) { WriteValue(w, record.*m.field); });
}

// ---------------------------------------------------------------------------------------------
// Decoder: the schema's records out of the reader's objects, checking every type.

template <class R>
R ReadRecord(nrbf::Reader& r, int32_t id);

void ReadValue(nrbf::Reader& r, const nrbf::Value& v, bool& out) {
    out = r.Boolean(v);
}
void ReadValue(nrbf::Reader& r, const nrbf::Value& v, int32_t& out) {
    out = r.Int32(v);
}
void ReadValue(nrbf::Reader& r, const nrbf::Value& v, float& out) {
    out = r.Single(v);
}
void ReadValue(nrbf::Reader& r, const nrbf::Value& v, engine::DateTime& out) {
    out = r.DateTime(v);
}
// A null string or list leaves the optional empty, while an empty one still sets it, mirroring
// what WriteValue distinguishes.
void ReadValue(nrbf::Reader& r, const nrbf::Value& v, Text& out) {
    if (auto text = r.String(v)) out.emplace(*text);
}
void ReadValue(nrbf::Reader& r, const nrbf::Value& v, IntList& out) {
    if (auto items = r.Int32List(v)) out.emplace(items->begin(), items->end());
}
template <class R>
void ReadValue(nrbf::Reader& r, const nrbf::Value& v, List<R>& out) {
    constexpr std::string_view element = schema::Record<R>::kClassName;
    auto list = r.OpenObjectList(v, element);
    if (!list) return;
    auto& items = out.emplace();
    items.reserve(static_cast<size_t>(list->size));
    for (int32_t i = 0; i < list->size; ++i) {
        // Each push is matched by a pop once the element is read. An error thrown in between skips
        // the pop, which does no harm because DecodeProfileChecked then abandons the reader.
        r.PushIndex(i);
        items.push_back(ReadRecord<R>(r, r.Element(*list, i, element)));
        r.Pop();
    }
    r.Close(*list);
}

// Member `I` of record R from value `v`; one function per member, picked by its name.
template <class R, size_t I>
void ReadMember(nrbf::Reader& r, R& record, const nrbf::Value& v) {
    ReadValue(r, v, record.*std::get<I>(schema::Record<R>::kMembers).field);
}

template <class R>
using MemberReader = void (*)(nrbf::Reader&, R&, const nrbf::Value&);

// Entry i of the table is ReadMember for schema member i, so a schema index picks the reader
// directly.
template <class R, size_t... I>
constexpr std::array<MemberReader<R>, sizeof...(I)> MemberReaders(std::index_sequence<I...>) {
    return {&ReadMember<R, I>...};
}

// Whether the stream holds every member of R in the schema's order, as ours and the runtime's do.
template <class R>
bool InSchemaOrder(std::span<const uint8_t> fields) {
    // The size test comes first because the unrolled path in ReadRecord indexes one value per
    // schema member. For OwnedCar only the sequence 0, 1, 2, 3 passes.
    if (fields.size() != schema::kMemberCount<R>) return false;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] != i) return false;
    return true;
}

template <class R>
R ReadRecord(nrbf::Reader& r, int32_t id) {
    static_assert(schema::kMemberCount<R> <= 64, "members are matched in one 64-bit mask");
    static constexpr auto readers =
        MemberReaders<R>(std::make_index_sequence<schema::kMemberCount<R>>());
    auto o = r.OpenClass(id, schema::Record<R>::kClassName, schema::Record<R>::kWhat);
    R record;
    // Another writer may spell a member as it is named here rather than as our file does.
    auto fields = r.MemberFields(o, schema::kFileNames<R>, schema::kNames<R>);
    if (InSchemaOrder<R>(fields)) {
        // The usual case, unrolled: one direct call per member instead of a jump through the
        // table, which costs a mispredicted branch per member.
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((r.PushMember(o.members[I]), ReadMember<R, I>(r, record, o.values[I]), r.Pop()), ...);
        }
        (std::make_index_sequence<schema::kMemberCount<R>>());
    } else {
        for (size_t i = 0; i < fields.size(); ++i) {
            r.PushMember(o.members[i]);
            // The value's position is the stream's, the reader's index the schema's. If an
            // OwnedCar is stored with FuelAmount first, fields[0] is 3 and o.values[0] goes into
            // FuelAmount.
            readers[fields[i]](r, record, o.values[i]);
            r.Pop();
        }
    }
    r.Close(o);
    return record;
}

}  // namespace

std::vector<uint8_t> EncodeProfile(const PlayerData& data) {
    std::vector<uint8_t> out;
    nrbf::Writer w(out);
    // The root must draw its id before the library does, as kLibraryId relies on that order.
    int32_t root = w.NewId();
    int32_t library = w.NewId();
    static_assert(kLibraryId == 2, "the library takes the id after the root's");
    w.Header(root);
    w.Library(library, kProfileLibraryName);
    WriteRecord<PlayerData>(w, &data, root);
    // Writing a queued object can queue more: a list defers its array, the array its records, and
    // a car its tuning list. The end mark may come only after these have been written.
    w.Drain();
    w.End();
    w.Finish();
    return out;
}

ProfileDecodeResult DecodeProfile(std::span<const uint8_t> bytes) {
    // A profile in the usual layout is read in one pass; anything else, including every damaged
    // file, goes to the checking reader, which also names what is wrong.
    try {
        // Declared inside the try block so that a half-filled profile is destroyed, and its memory
        // released, before the checking reader starts from a fresh one.
        ProfileDecodeResult result;
        if (DecodeUsualProfile(bytes, kMaxDecodedProfileBytes, result.profile.emplace()))
            return result;
    } catch (const std::bad_alloc&) {
        // The checking reader below reports it, or manages with what it holds.
    }
    return DecodeProfileChecked(bytes);
}

ProfileDecodeResult DecodeProfileChecked(std::span<const uint8_t> bytes) {
    try {
        nrbf::Reader reader(bytes, kMaxDecodedProfileBytes);
        reader.PushMember(schema::Record<PlayerData>::kClassName);
        return {ReadRecord<PlayerData>(reader, reader.RootId()), {}};
    } catch (const nrbf::Error& e) {
        // Names from the file are in the message: escaped, like anything else it quotes.
        return {std::nullopt, engine::text::Escaped(e.message)};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "out of memory while reading the profile"};
    } catch (const std::exception& e) {
        return {std::nullopt,
                engine::text::Escaped(std::string("cannot read the profile: ") + e.what())};
    }
}

}  // namespace game
