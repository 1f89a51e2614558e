/*
 * Encodes an object graph as a stream of binary records appended to a caller's byte vector. Each
 * record method writes a type byte and then its fields, integers low byte first, through Space,
 * which moves size_ forward while the vector itself stays larger than what was written.
 * BeginClass, ClassArray and List leave the stream open for values or for objects queued by Defer,
 * so callers must supply those in order. Drain has to empty the queue before End, and Finish comes
 * last to cut off the unused tail.
 */
#include "game/profile/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace game::nrbf {

namespace {

// The low 62 bits of a packed date hold its ticks; the two above them hold its kind.
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;

}  // namespace

// libraryId stays 0, so BeginClass writes the list as a system class. The element's library
// appears only inside the name, as in "List`1[[System.Int32, <library>]]".
ClassLayout ListLayout(std::string_view element, std::string_view elementLibrary,
                       MemberType items) {
    ClassLayout l;
    l.name = "System.Collections.Generic.List`1[[";
    l.name += element;
    l.name += ", ";
    l.name += elementLibrary;
    l.name += "]]";
    l.memberNames = {"_items", "_size", "_version"};
    MemberType count{BinaryType::Primitive, PrimitiveType::Int32, {}, 0};
    l.memberTypes = {std::move(items), count, count};
    return l;
}

// The static gives every caller the same address, by which BeginClass recognises a layout it has
// already described.
const ClassLayout& Int32ListLayout() {
    static const ClassLayout layout = ListLayout(
        "System.Int32", kSystemLibrary, {BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, 0});
    return layout;
}

// For example, 5 elements give 8. Counts up to 2^30 keep the result within int32_t.
int32_t ListCapacity(size_t count) {
    if (count == 0) return 0;
    size_t cap = 4;
    while (cap < count) cap *= 2;
    return static_cast<int32_t>(cap);
}

// Writes go through a size of our own into a buffer grown in big steps; vector insertion byte
// by byte costs more than all the rest of an encoder.
Writer::Writer(std::vector<uint8_t>& out) : out_(out), size_(out.size()) {
    out_.resize(size_ + 4096);
    queue_.reserve(32);
}

void Writer::Grow(size_t n) {
    // Doubling alone may not be enough for one long string: with 4000 of 4096 bytes used and n =
    // 10000, this takes 14000. The storage may move, so a pointer from Space holds only until the
    // next write.
    out_.resize(std::max(out_.size() * 2, size_ + n));
}

void Writer::Str(std::string_view s) {
    size_t n = s.size();
    // The length goes out seven bits at a time, lowest first, with the high bit set while more
    // follow: 300 becomes AC 02.
    while (n >= 0x80) {
        U8(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    U8(static_cast<uint8_t>(n));
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!s.empty()) std::memcpy(Space(s.size()), s.data(), s.size());
}

void Writer::Header(int32_t rootId) {
    Rec(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1);
    Int32(1);
    Int32(0);
}

void Writer::Library(int32_t id, std::string_view name) {
    Rec(RecordType::BinaryLibrary);
    Int32(id);
    Str(name);
}

void Writer::End() {
    Rec(RecordType::MessageEnd);
}

void Writer::Finish() {
    out_.resize(size_);
}

void Writer::BeginClass(int32_t id, const ClassLayout& layout) {
    // Layouts are matched by address, not content, so an equal copy elsewhere is described again
    // in full.
    for (const auto& [known, first] : described_) {
        if (known == &layout) {
            Rec(RecordType::ClassWithId);
            Int32(id);
            Int32(first);
            return;
        }
    }
    described_.emplace_back(&layout, id);
    Rec(layout.libraryId ? RecordType::ClassWithMembersAndTypes
                         : RecordType::SystemClassWithMembersAndTypes);
    Int32(id);
    Str(layout.name);
    Int32(static_cast<int32_t>(layout.memberNames.size()));
    for (const auto& name : layout.memberNames) Str(name);
    for (const auto& t : layout.memberTypes) U8(static_cast<uint8_t>(t.binary));
    // A separate loop, because the format puts all the binary type bytes ahead of the first type's
    // details.
    for (const auto& t : layout.memberTypes) {
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                Str(t.className);
                break;
            case BinaryType::Class:
                Str(t.className);
                Int32(t.libraryId);
                break;
            default:
                break;
        }
    }
    if (layout.libraryId) Int32(layout.libraryId);
}

void Writer::Single(float v) {
    U32(std::bit_cast<uint32_t>(v));
}

void Writer::DateTime(const engine::DateTime& d) {
    // A kind of 1 with 5 ticks packs to 0x4000000000000005, written as the words 5 and 0x40000000.
    uint64_t bits = (static_cast<uint64_t>(d.ticks) & kTicksMask) |
                    (static_cast<uint64_t>(static_cast<uint8_t>(d.kind) & 3u) << 62);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
}

void Writer::String(int32_t id, std::string_view text) {
    Rec(RecordType::BinaryObjectString);
    Int32(id);
    Str(text);
}

void Writer::Null() {
    Rec(RecordType::ObjectNull);
}

// A count of zero or less writes nothing. 255 still fits the one-byte form; 256 needs the
// four-byte one.
void Writer::Nulls(int32_t count) {
    if (count == 1) {
        Rec(RecordType::ObjectNull);
    } else if (count > 1 && count < 256) {
        Rec(RecordType::ObjectNullMultiple256);
        U8(static_cast<uint8_t>(count));
    } else if (count >= 256) {
        Rec(RecordType::ObjectNullMultiple);
        Int32(count);
    }
}

void Writer::Reference(int32_t id) {
    Rec(RecordType::MemberReference);
    Int32(id);
}

void Writer::Int32Array(int32_t id, std::span<const int32_t> values, int32_t length) {
    Rec(RecordType::ArraySinglePrimitive);
    Int32(id);
    Int32(length);
    U8(static_cast<uint8_t>(PrimitiveType::Int32));
    for (int32_t v : values) Int32(v);
    // Five values with a length of 8 get three zeros. The length must not be below the number of
    // values, or the record would hold more than it announces.
    for (size_t i = values.size(); i < static_cast<size_t>(length); ++i) Int32(0);
}

void Writer::ClassArray(int32_t id, std::string_view element, int32_t libraryId, int32_t length) {
    Rec(RecordType::BinaryArray);
    Int32(id);
    U8(0);  // single-dimensional
    // The rank, followed by the length of that single dimension.
    Int32(1);
    Int32(length);
    U8(static_cast<uint8_t>(BinaryType::Class));
    Str(element);
    Int32(libraryId);
}

void Writer::List(int32_t id, const ClassLayout& layout, int32_t size, int32_t version,
                  WriteFn writeItems, const void* items) {
    BeginClass(id, layout);
    int32_t itemsId = 0;
    if (size == 0) {
        for (const auto& [fn, shared] : sharedEmpty_)
            if (fn == writeItems) itemsId = shared;
        // Ids start at 1, so 0 means no empty array has been queued for this writer function yet.
        if (itemsId == 0) {
            itemsId = Defer(writeItems, items);
            sharedEmpty_.emplace_back(writeItems, itemsId);
        }
    } else {
        itemsId = Defer(writeItems, items);
    }
    Reference(itemsId);
    Int32(size);
    Int32(version);
}

// The id is fixed now so that a reference can precede the object. Only the pointer is kept, so the
// object must live until Drain has written it.
int32_t Writer::Defer(WriteFn write, const void* object) {
    int32_t id = NewId();
    queue_.push_back({write, object, id});
    return id;
}

void Writer::Drain() {
    // Writing one object may queue more; the queue grows while we walk it.
    while (drained_ < queue_.size()) {
        // Copied out, since a nested Defer may reallocate queue_ and leave a reference into it
        // dangling.
        Pending p = queue_[drained_++];
        p.write(*this, p.object, p.id);
    }
}

}  // namespace game::nrbf
