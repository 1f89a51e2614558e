#pragma once
// Reads MS-NRBF record streams from untrusted input. It knows records, not what they hold: a
// caller opens the root object and walks on from it through references, saying at each step what
// it expects (a class of a given name, a primitive of a given type, text, a system generic list
// of a given element type); anything else is an error with a clear message.
//
// Reading happens in two passes. The first reads every record once, in order, into a table of
// objects by id: it takes only the record types of an object graph (no method calls), walks
// nested records with an explicit, bounded stack, and checks that the bytes are there before it
// holds anything for a length. The second is the caller's walk over that table: an object that
// is reached again while it is being read (a cycle) is an error, and a budget tied to the input's
// size stops shared objects from expanding into far more data than the file holds.
//
// Every failure is thrown as nrbf::Error; its message says where (the byte offset in the first
// pass, the member path in the second) and what is wrong.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "game/profile/NrbfFormat.h"

namespace game::nrbf {

struct Error {
    std::string message;
};

// What each built element is charged against the expansion limit: at most what a writer spends
// on it (a list's capacity may be twice its size), so whatever is accepted can be written back
// within the same limit.
inline constexpr size_t kTextCost = 8;     // a text's record around its bytes
inline constexpr size_t kIntCost = 8;      // a number and a spare slot
inline constexpr size_t kListCost = 64;    // the list record, its array record and the reference
inline constexpr size_t kRecordCost = 96;  // a record with its members and two array slots

// Bytes of each primitive type's value; 0 for those a profile-like graph never holds.
inline constexpr uint8_t kPrimitiveBytes[19] = {0, 1, 1, 0, 0, 0, 8, 2, 4, 8,
                                                1, 4, 8, 8, 2, 4, 8, 0, 0};

// The members of the system generic list, in the order its writers give them.
inline constexpr std::string_view kListMembers[] = {"_items", "_size", "_version"};

bool ValidUtf8(std::string_view s);

// Splits "System.Collections.Generic.List`1[[Element, Assembly, ...]]" into its element type
// and the element's assembly name. Returns false for anything else.
bool ParseListType(std::string_view name, std::string_view& element, std::string_view& assembly);

// Whether a list of the system library's elements may name `assembly` as their library.
inline bool SystemAssembly(std::string_view assembly) {
    return assembly == "mscorlib" || assembly == "System.Private.CoreLib";
}

// A member value or an array slot: null, a primitive (its bits), or a reference to an object.
struct Value {
    enum Kind : uint8_t { kNull, kPrimitive, kRef };
    Kind kind = kNull;
    PrimitiveType primitive = PrimitiveType::None;
    int32_t ref = 0;
    uint64_t bits = 0;
};

class Reader {
public:
    // The first pass over the whole stream.
    // `expansionLimit` caps what the stream may build, in bytes of its own encoding (text, and
    // each list element at what a writer spends on it); 0 ties it to four times the input.
    explicit Reader(std::span<const uint8_t> bytes, size_t expansionLimit = 0);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    int32_t RootId() const { return rootId_; }

    // Where the walk is, for error messages: "PlayerData.OwnedCars[2].Id".
    void PushMember(std::string_view name) {
        if (depth_ < kPathParts) path_[depth_] = {name, -1};
        ++depth_;
    }
    void PushIndex(int32_t index) {
        if (depth_ < kPathParts) path_[depth_] = {{}, index};
        ++depth_;
    }
    void Pop() { --depth_; }
    [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& what) const;

    // A class object being read; Close it when its members are done.
    struct ClassObject {
        uint32_t object;
        std::span<const std::string_view> members;
        std::span<const Value> values;
    };
    // Object `id`, which must be a class named `expected`; `what` names it in messages. Names
    // that callers expect (here and in the lists below) are compared once per class description
    // and then known by their address, so they must outlive the reader (string literals do).
    ClassObject OpenClass(int32_t id, std::string_view expected, const char* what);
    void Close(const ClassObject& o);

    // Which of `names` the member at `position`, called `name`, is: the usual order first, then
    // a search through `names` and `otherNames` (another writer's spelling). Unknown members and
    // members seen before (bits of `seen`) are errors.
    size_t MatchMember(std::string_view name, size_t position,
                       std::span<const std::string_view> names,
                       std::span<const std::string_view> otherNames, uint64_t& seen,
                       const char* unknown = "unknown member") const {
        if (position < names.size() && SameText(names[position], name) && !(seen >> position & 1)) {
            seen |= uint64_t{1} << position;
            return position;
        }
        return MatchMemberElsewhere(name, position, names, otherNames, seen, unknown);
    }

    // For each member of `o`, which of `names` it is (see MatchMember). Objects of one class
    // share the answer, which is worked out once.
    std::span<const uint8_t> MemberFields(const ClassObject& o,
                                          std::span<const std::string_view> names,
                                          std::span<const std::string_view> otherNames,
                                          const char* unknown = "unknown member");

    bool Boolean(const Value& v) { return Primitive(v, PrimitiveType::Boolean, "a Boolean").bits; }
    int32_t Int32(const Value& v) {
        return static_cast<int32_t>(
            static_cast<uint32_t>(Primitive(v, PrimitiveType::Int32, "an Int32").bits));
    }
    float Single(const Value& v) {
        return std::bit_cast<float>(
            static_cast<uint32_t>(Primitive(v, PrimitiveType::Single, "a Single").bits));
    }
    engine::DateTime DateTime(const Value& v);
    // Text or null; text must be valid UTF-8.
    std::optional<std::string_view> String(const Value& v);

    // A system generic list of the system library's Int32, or null.
    std::optional<std::span<const int32_t>> Int32List(const Value& v);

    // A system generic list of class `element` objects, or null. Read its elements in order
    // with Element, then Close it.
    struct ObjectList {
        uint32_t list = 0, array = 0;
        int32_t size = 0;
        uint32_t next = 0;  // the array's next non-null slot
    };
    std::optional<ObjectList> OpenObjectList(const Value& v, std::string_view element);
    // The id of element `index`; null elements and values that are no object are errors.
    int32_t Element(ObjectList& list, int32_t index, std::string_view element);
    void Close(const ObjectList& list);

private:
    // Equality of two names, without a library call for the usual lengths: a member name is
    // compared once per class description, and those of a profile are 4 to 16 bytes long.
    static bool SameText(std::string_view a, std::string_view b) {
        const size_t n = a.size();
        if (n != b.size()) return false;
        const char* p = a.data();
        const char* q = b.data();
        if (n >= 8 && n <= 16) {
            uint64_t p0, p1, q0, q1;
            std::memcpy(&p0, p, 8), std::memcpy(&p1, p + n - 8, 8);
            std::memcpy(&q0, q, 8), std::memcpy(&q1, q + n - 8, 8);
            return ((p0 ^ q0) | (p1 ^ q1)) == 0;
        }
        if (n >= 4 && n < 8) {
            uint32_t p0, p1, q0, q1;
            std::memcpy(&p0, p, 4), std::memcpy(&p1, p + n - 4, 4);
            std::memcpy(&q0, q, 4), std::memcpy(&q1, q + n - 4, 4);
            return ((p0 ^ q0) | (p1 ^ q1)) == 0;
        }
        return a == b;
    }
    size_t MatchMemberElsewhere(std::string_view name, size_t position,
                                std::span<const std::string_view> names,
                                std::span<const std::string_view> otherNames, uint64_t& seen,
                                const char* unknown) const;

    struct MemberType {
        BinaryType binaryType = BinaryType::Object;
        PrimitiveType primitive = PrimitiveType::None;
        std::string_view className;
        uint8_t bytes = 0;  // primitive members: the value's size, which Step reads inline
    };
    // A class description; its member names and types live in the pools.
    struct ClassMeta {
        std::string_view name;
        uint32_t membersStart = 0;
        uint32_t memberCount = 0;
        uint32_t typesStart = 0;
        bool typed = false;               // false when the record carries no member types
        const char* checkedAs = nullptr;  // the expected name it was found equal to
        // Which of a caller's member names each member is, worked out for `fieldsFor`.
        const std::string_view* fieldsFor = nullptr;
        uint32_t fieldsStart = 0;
        int32_t listType = -1;  // its entry in listTypes_ once parsed as a list
    };
    struct Object {
        enum Kind : uint8_t { kClass, kIntArray, kRefArray, kString };
        Kind kind = kClass;
        uint8_t state = 0;  // in the walk: 0 not yet, 1 being read, 2 done
        int32_t id = 0;
        uint32_t meta = 0;   // class objects: index of their description
        uint32_t start = 0;  // class members or numbers: first index in their pool
        int32_t length = 0;  // members, numbers or slots
        uint32_t firstSlot = kNoSlot, lastSlot = kNoSlot;  // reference arrays: non-null slots
        std::string_view text;  // class name of an array's elements, or a string's text
    };
    struct Slot {
        int32_t index;
        Value value;
        uint32_t next;
    };
    struct Frame {
        uint32_t object;
        int32_t next;
    };
    struct PathPart {
        std::string_view name;
        int32_t index;
    };
    struct ListTypeCache {
        uint32_t meta;
        bool ok;
        std::string_view element, assembly;
        const char* checkedAs;  // the expected element it was found to hold
    };
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    // First pass.
    void Parse();
    [[noreturn, gnu::cold, gnu::noinline]] void FailAt(size_t at, const std::string& what) const;
    [[noreturn, gnu::cold, gnu::noinline]] void FailEnds(const char* what) const;
    std::string UnexpectedRecord(uint8_t t, const char* where) const;
    void Need(size_t n, const char* what) const {
        if (b_.size() - pos_ < n) [[unlikely]]
            FailEnds(what);
    }
    uint8_t U8(const char* what) {
        Need(1, what);
        return b_[pos_++];
    }
    uint32_t U32(const char* what) {
        Need(4, what);
        uint32_t v = static_cast<uint32_t>(b_[pos_]) | static_cast<uint32_t>(b_[pos_ + 1]) << 8 |
                     static_cast<uint32_t>(b_[pos_ + 2]) << 16 |
                     static_cast<uint32_t>(b_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    int32_t I32(const char* what) { return static_cast<int32_t>(U32(what)); }
    uint64_t U64(const char* what) {
        uint64_t lo = U32(what);
        return lo | static_cast<uint64_t>(U32(what)) << 32;
    }
    int32_t Count(const char* what);
    // Text with its 7-bit length prefix. Names and short texts take one length byte, inline.
    std::string_view Str(const char* what) {
        if (pos_ < b_.size() && b_[pos_] < 0x80) [[likely]] {
            size_t len = b_[pos_];
            if (b_.size() - pos_ - 1 >= len) [[likely]] {
                std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_ + 1), len);
                pos_ += len + 1;
                return s;
            }
        }
        return LongStr(what);
    }
    std::string_view LongStr(const char* what);
    void ReadLibrary();
    void CheckLibrary(int32_t id) const;
    uint32_t Register(int32_t id, Object::Kind kind);
    static constexpr size_t kMaxDepth = 32;
    void PushFrame(uint32_t object) {
        if (stack_.size() >= kMaxDepth) [[unlikely]]
            FailDepth();
        stack_.push_back({object, 0});
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailDepth() const;
    // A primitive of `bytes` bytes (its size in kPrimitiveBytes, never 0).
    Value ReadPrimitiveBytes(PrimitiveType p, size_t bytes) {
        Value v;
        v.kind = Value::kPrimitive;
        v.primitive = p;
        // Little-endian, without a branch per type: values come in every size, in no set order.
        if (std::endian::native == std::endian::little && b_.size() - pos_ >= 8) [[likely]] {
            uint64_t bits;
            std::memcpy(&bits, b_.data() + pos_, 8);
            v.bits = bits & (~uint64_t{0} >> (64 - 8 * bytes));
        } else {
            Need(bytes, "a value");
            for (size_t i = 0; i < bytes; ++i)
                v.bits |= static_cast<uint64_t>(b_[pos_ + i]) << (8 * i);
        }
        pos_ += bytes;
        return v;
    }
    Value ReadPrimitive(PrimitiveType p);
    PrimitiveType ReadPrimitiveType(const char* what) {
        uint8_t p = U8(what);
        if (p == 0 || p == 4 || p >= static_cast<uint8_t>(PrimitiveType::Null)) [[unlikely]]
            FailPrimitiveType(p, what);
        return static_cast<PrimitiveType>(p);
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailPrimitiveType(uint8_t p,
                                                                  const char* what) const;
    int32_t ReadClassInfo(ClassMeta& meta);
    void ReadMemberTypes(ClassMeta& meta);
    void ReadTypeDetail(MemberType& t, const char* what);
    bool ReadObjectRecord(uint8_t t, size_t at);
    void BeginClass(uint32_t o, uint32_t meta);
    void ReadIntArray(int32_t id, int32_t length, PrimitiveType primitive);
    Value ReadValueRecord(int32_t* nulls);
    // A whole null or reference record into `v`, as ReadValueRecord reads them; false, with
    // nothing read, for any other record or one the file cuts short.
    bool ReadLink(Value& v) {
        if (b_.size() - pos_ < 5) return false;
        uint8_t t = b_[pos_];
        if (t == static_cast<uint8_t>(RecordType::ObjectNull)) {
            v = {};
            ++pos_;
            return true;
        }
        if (t != static_cast<uint8_t>(RecordType::MemberReference)) return false;
        v = {};
        v.kind = Value::kRef;
        v.ref = static_cast<int32_t>(
            static_cast<uint32_t>(b_[pos_ + 1]) | static_cast<uint32_t>(b_[pos_ + 2]) << 8 |
            static_cast<uint32_t>(b_[pos_ + 3]) << 16 | static_cast<uint32_t>(b_[pos_ + 4]) << 24);
        pos_ += 5;
        return true;
    }
    void Step();

    // The walk.
    Object* Find(int32_t id) {
        if (id > 0 && static_cast<size_t>(id) < byId_.size()) [[likely]]
            return byId_[id] ? &objects_[byId_[id] - 1] : nullptr;
        return FindOther(id);
    }
    Object* FindOther(int32_t id);
    // Object `id`, which must exist and must not be one being read (a cycle).
    Object& Get(int32_t id) {
        Object* o = Find(id);
        if (!o || o->state == 1) [[unlikely]]
            FailGet(id, o);
        return *o;
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailGet(int32_t id, const Object* o) const;
    void Spend(size_t n);
    const Value& Primitive(const Value& v, PrimitiveType type, const char* what) {
        if (v.kind != Value::kPrimitive || v.primitive != type) [[unlikely]]
            FailExpected(what);
        return v;
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailExpected(const char* what) const;
    Object& OpenList(const Value& v, std::string_view element, bool systemElement,
                     const Value*& items, int32_t& size);
    ListTypeCache& ListType(uint32_t meta);

    std::span<const uint8_t> b_;
    size_t pos_ = 0;
    int32_t rootId_ = 0;
    int32_t lastId_ = 0;

    // The tables of a typical profile fit in here; bigger streams go on to the heap.
    static constexpr size_t kArenaBytes = 16 * 1024;
    alignas(std::max_align_t) std::byte arenaBytes_[kArenaBytes];
    std::pmr::monotonic_buffer_resource arena_{arenaBytes_, kArenaBytes};
    std::pmr::vector<Object> objects_{&arena_};
    std::pmr::vector<uint32_t> byId_{&arena_};  // object index + 1 by id, 0 for none
    std::pmr::unordered_map<int32_t, uint32_t> otherIds_{&arena_};
    std::pmr::vector<ClassMeta> metas_{&arena_};
    std::pmr::vector<std::string_view> names_{&arena_};
    std::pmr::vector<MemberType> types_{&arena_};
    std::pmr::vector<Value> values_{&arena_};
    std::pmr::vector<int32_t> ints_{&arena_};
    std::pmr::vector<Slot> slots_{&arena_};
    std::pmr::vector<int32_t> libraries_{&arena_};
    std::pmr::vector<Frame> stack_{&arena_};
    std::pmr::vector<ListTypeCache> listTypes_{&arena_};
    std::pmr::vector<uint8_t> fields_{&arena_};
    size_t budget_;
    // The callers' records bound the depth of the walk; deeper paths keep their first parts.
    static constexpr size_t kPathParts = 16;
    PathPart path_[kPathParts];
    size_t depth_ = 0;
};

}  // namespace game::nrbf
