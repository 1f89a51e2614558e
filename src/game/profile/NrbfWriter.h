#pragma once
// Writes MS-NRBF record streams the way the runtime's object-graph serializer lays them out:
// the header, libraries, class records with member types (a class described once, later objects
// of it pointing at that first description), strings, primitive arrays, arrays of class
// references, references, nulls and the end record, plus the system library's generic list.
// It knows records, not what they hold: callers say which class comes next and write its values.
//
// Objects that a member refers to are written after the object that refers to them, in the
// order of first reference. Defer gives such an object its id and queues a function that writes
// it; Drain writes the queue.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "game/profile/NrbfFormat.h"

namespace game::nrbf {

// How one member is typed in a class record.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    int32_t libraryId = 0;                          // Class
};

struct ClassLayout {
    std::string name;
    int32_t libraryId = 0;  // 0 for a class of the system library
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
};

// The system library's generic list of `element` (from `elementLibrary`): members _items (an
// array as long as the list's capacity, typed `items`), _size and _version.
ClassLayout ListLayout(std::string_view element, std::string_view elementLibrary, MemberType items);
// The list of the system library's 32-bit integers.
const ClassLayout& Int32ListLayout();

// The capacity of a list filled one element at a time from new: no storage, then 4, doubling.
int32_t ListCapacity(size_t count);

class Writer {
public:
    using WriteFn = void (*)(Writer&, const void* object, int32_t id);

    // Appends to `out`, which is resized to what was written by Finish.
    explicit Writer(std::vector<uint8_t>& out);

    int32_t NewId() { return nextId_++; }

    void Header(int32_t rootId);  // header id -1, format version 1.0
    void Library(int32_t id, std::string_view name);
    void End();
    void Finish();

    // The class record of object `id`, or a pointer to the first object of the same layout;
    // the member values follow. `layout` must outlive the writer.
    void BeginClass(int32_t id, const ClassLayout& layout);

    // Member values of primitive type.
    void Boolean(bool v) { U8(v ? 1 : 0); }
    void Int32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Single(float v);
    void DateTime(const engine::DateTime& d);

    void String(int32_t id, std::string_view text);
    void Null();
    void Nulls(int32_t count);  // a run of null array slots, in its shortest form
    void Reference(int32_t id);

    // An array of 32-bit integers of `length` slots: `values`, then zeros.
    void Int32Array(int32_t id, std::span<const int32_t> values, int32_t length);
    // A single-dimensional array of `length` references to `element` objects; the slots follow.
    void ClassArray(int32_t id, std::string_view element, int32_t libraryId, int32_t length);

    // A list object: its class record, the reference to its items, _size and _version. The
    // items array comes from `writeItems` on `items`; lists without elements share one empty
    // array per items writer, as the runtime's new lists do.
    void List(int32_t id, const ClassLayout& layout, int32_t size, int32_t version,
              WriteFn writeItems, const void* items);

    int32_t Defer(WriteFn write, const void* object);
    void Drain();

private:
    struct Pending {
        WriteFn write;
        const void* object;
        int32_t id;
    };

    uint8_t* Space(size_t n) {
        if (size_ + n > out_.size()) [[unlikely]]
            Grow(n);
        uint8_t* p = out_.data() + size_;
        size_ += n;
        return p;
    }
    [[gnu::noinline]] void Grow(size_t n);
    void U8(uint8_t v) { *Space(1) = v; }
    void Rec(RecordType t) { U8(static_cast<uint8_t>(t)); }
    void U32(uint32_t v) {
        uint8_t* p = Space(4);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
    void Str(std::string_view s);

    std::vector<uint8_t>& out_;
    size_t size_;
    int32_t nextId_ = 1;
    std::vector<Pending> queue_;
    size_t drained_ = 0;
    std::vector<std::pair<const ClassLayout*, int32_t>> described_;
    std::vector<std::pair<WriteFn, int32_t>> sharedEmpty_;
};

}  // namespace game::nrbf
