#include "game/profile/ProfileCodec.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

namespace game {

namespace {

// Record types of the format.
enum Record : uint8_t {
    kSerializedStreamHeader = 0x00,
    kClassWithId = 0x01,
    kSystemClassWithMembers = 0x02,
    kClassWithMembers = 0x03,
    kSystemClassWithMembersAndTypes = 0x04,
    kClassWithMembersAndTypes = 0x05,
    kBinaryObjectString = 0x06,
    kBinaryArray = 0x07,
    kMemberPrimitiveTyped = 0x08,
    kMemberReference = 0x09,
    kObjectNull = 0x0A,
    kMessageEnd = 0x0B,
    kBinaryLibrary = 0x0C,
    kObjectNullMultiple256 = 0x0D,
    kObjectNullMultiple = 0x0E,
    kArraySinglePrimitive = 0x0F,
    kArraySingleObject = 0x10,
    kArraySingleString = 0x11,
};

enum BinaryType : uint8_t {
    kTypePrimitive = 0,
    kTypeString = 1,
    kTypeObject = 2,
    kTypeSystemClass = 3,
    kTypeClass = 4,
    kTypeObjectArray = 5,
    kTypeStringArray = 6,
    kTypePrimitiveArray = 7,
};

enum Primitive : uint8_t {
    kBoolean = 1,
    kByte = 2,
    kChar = 3,
    kDecimal = 5,
    kDouble = 6,
    kInt16 = 7,
    kInt32 = 8,
    kInt64 = 9,
    kSByte = 10,
    kSingle = 11,
    kTimeSpan = 12,
    kDateTime = 13,
    kUInt16 = 14,
    kUInt32 = 15,
    kUInt64 = 16,
    kNull = 17,
    kString = 18,
};

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;

// The game's members are properties, so the stream holds their backing fields; other writers
// use plain fields.
constexpr std::string_view kCooldownCarMembers[] = {"<CarId>k__BackingField",
                                                    "<date>k__BackingField"};
constexpr std::string_view kCooldownCarPlainMembers[] = {"CarId", "date"};
constexpr std::string_view kListMembers[] = {"_items", "_size", "_version"};

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kIntListType =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

std::string RecordListType(std::string_view element) {
    std::string s(kListPrefix);
    s += element;
    s += ", ";
    s += kProfileLibraryName;
    s += "]]";
    return s;
}

uint64_t DateBits(const engine::DateTime& d) {
    return (static_cast<uint64_t>(d.ticks) & kTicksMask) |
           (static_cast<uint64_t>(static_cast<uint8_t>(d.kind) & 3u) << 62);
}

// A list built by adding one element at a time to a new list: the runtime's list starts with
// no storage, then holds 4 and doubles, and counts one change per add.
int32_t ListCapacity(size_t size) {
    if (size == 0) return 0;
    size_t cap = 4;
    while (cap < size) cap *= 2;
    return static_cast<int32_t>(cap);
}

// ---------------------------------------------------------------------------------------------
// Encoder

class Encoder {
public:
    explicit Encoder(std::vector<uint8_t>& out) : out_(out) { queue_.reserve(32); }

    void Run(const PlayerData& d) {
        U8(kSerializedStreamHeader);
        I32(kRootId);
        I32(-1);
        I32(1);
        I32(0);
        U8(kBinaryLibrary);
        I32(kLibraryId);
        Str(kProfileLibraryName);
        WriteRoot(d);
        for (size_t i = 0; i < queue_.size(); ++i) WritePending(queue_[i]);
        U8(kMessageEnd);
        out_.resize(size_);
    }

private:
    enum Kind : uint8_t {
        kIntList,
        kCarList,
        kHouseList,
        kCooldownList,
        kIntArray,
        kCarArray,
        kHouseArray,
        kCooldownArray,
        kCar,
        kHouse,
        kCooldown,
        kKindCount
    };
    struct Pending {
        Kind kind;
        const void* object;
        int32_t id;
    };

    // Writes go through a size of our own into a buffer grown in big steps; vector insertion
    // byte by byte costs more than the whole rest of the encoder.
    uint8_t* Space(size_t n) {
        if (size_ + n > out_.size()) [[unlikely]]
            Grow(n);
        uint8_t* p = out_.data() + size_;
        size_ += n;
        return p;
    }
    [[gnu::noinline]] void Grow(size_t n) { out_.resize(std::max(out_.size() * 2, size_ + n)); }
    void U8(uint8_t v) { *Space(1) = v; }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U32(uint32_t v) {
        uint8_t* p = Space(4);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Date(const engine::DateTime& d) { U64(DateBits(d)); }
    void Str(std::string_view s) {
        size_t n = s.size();
        while (n >= 0x80) {
            U8(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<uint8_t>(n));
        if (!s.empty()) std::memcpy(Space(s.size()), s.data(), s.size());
    }

    int32_t Enqueue(Kind kind, const void* object) {
        int32_t id = nextId_++;
        queue_.push_back({kind, object, id});
        return id;
    }
    void Reference(Kind kind, const void* object) {
        U8(kMemberReference);
        I32(Enqueue(kind, object));
    }
    template <typename T>
    void OptionalList(Kind kind, const std::optional<std::vector<T>>& list) {
        if (list)
            Reference(kind, &*list);
        else
            U8(kObjectNull);
    }

    // Starts a class record; returns false when the class was described before, in which case
    // only a reference to that earlier description is written.
    bool BeginClass(Kind kind, int32_t id) {
        if (metadataId_[kind] != 0) {
            U8(kClassWithId);
            I32(id);
            I32(metadataId_[kind]);
            return false;
        }
        metadataId_[kind] = id;
        return true;
    }

    void WriteRoot(const PlayerData& d) {
        static const std::string carList = RecordListType("OwnedCar");
        static const std::string houseList = RecordListType("HomeHouses");
        static const std::string cooldownList = RecordListType("CooldownCar");
        static constexpr uint8_t types[] = {
            kTypePrimitive,   kTypeString,      kTypeSystemClass, kTypeSystemClass,
            kTypeSystemClass, kTypeSystemClass, kTypeSystemClass, kTypePrimitive,
            kTypePrimitive,   kTypePrimitive,   kTypePrimitive,   kTypePrimitive,
            kTypePrimitive,   kTypePrimitive,   kTypePrimitive,   kTypePrimitive,
            kTypePrimitive,   kTypePrimitive,   kTypePrimitive,   kTypePrimitive,
            kTypeSystemClass, kTypePrimitive};
        static_assert(std::size(kPlayerDataMembers) == std::size(types));

        nextId_ = kLibraryId + 1;
        U8(kClassWithMembersAndTypes);
        I32(kRootId);
        Str("PlayerData");
        I32(static_cast<int32_t>(std::size(kPlayerDataMembers)));
        for (auto n : kPlayerDataMembers) Str(n);
        for (auto t : types) U8(t);
        U8(kBoolean);
        Str(kIntListType);
        Str(carList);
        Str(houseList);
        Str(kIntListType);
        Str(kIntListType);
        for (int i = 0; i < 6; ++i) U8(kInt32);
        U8(kDateTime);
        for (int i = 0; i < 5; ++i) U8(kInt32);
        U8(kDateTime);
        Str(cooldownList);
        U8(kInt32);
        I32(kLibraryId);

        U8(d.isFirstTime ? 1 : 0);
        if (d.NumarInmatriculare) {
            U8(kBinaryObjectString);
            I32(nextId_++);
            Str(*d.NumarInmatriculare);
        } else {
            U8(kObjectNull);
        }
        OptionalList(kIntList, d.IdUnlockedCars);
        OptionalList(kCarList, d.OwnedCars);
        OptionalList(kHouseList, d.OwnedHouses);
        OptionalList(kIntList, d.RewardedForID);
        OptionalList(kIntList, d.OwnedLevels);
        I32(d.loadedUnlockVehicleAds);
        I32(d.unlockVehDay);
        I32(d.loadedDailyRewards);
        I32(d.dailyRewardDay);
        I32(d.daysPlayed);
        I32(d.dayUntilCollected);
        Date(d.gameTime);
        I32(d.level);
        I32(d.races);
        I32(d.experience);
        I32(d.cash);
        I32(d.dragPoints);
        Date(d.carBuyingCoolDown);
        OptionalList(kCooldownList, d.cooldownCars);
        I32(d.lastRaceId);
    }

    void WritePending(const Pending& p) {
        switch (p.kind) {
            case kIntList:
                return WriteList(p, *static_cast<const std::vector<int32_t>*>(p.object), kIntArray,
                                 {});
            case kCarList:
                return WriteList(p, *static_cast<const std::vector<OwnedCar>*>(p.object), kCarArray,
                                 "OwnedCar");
            case kHouseList:
                return WriteList(p, *static_cast<const std::vector<HomeHouses>*>(p.object),
                                 kHouseArray, "HomeHouses");
            case kCooldownList:
                return WriteList(p, *static_cast<const std::vector<CooldownCar>*>(p.object),
                                 kCooldownArray, "CooldownCar");
            case kIntArray:
                return WriteIntArray(p);
            case kCarArray:
                return WriteRecordArray(p, *static_cast<const std::vector<OwnedCar>*>(p.object),
                                        kCar, "OwnedCar");
            case kHouseArray:
                return WriteRecordArray(p, *static_cast<const std::vector<HomeHouses>*>(p.object),
                                        kHouse, "HomeHouses");
            case kCooldownArray:
                return WriteRecordArray(p, *static_cast<const std::vector<CooldownCar>*>(p.object),
                                        kCooldown, "CooldownCar");
            case kCar:
                return WriteCar(p.id, *static_cast<const OwnedCar*>(p.object));
            case kHouse:
                return WriteHouse(p.id, *static_cast<const HomeHouses*>(p.object));
            case kCooldown:
                return WriteCooldown(p.id, *static_cast<const CooldownCar*>(p.object));
            case kKindCount:
                break;
        }
    }

    template <typename T>
    void WriteList(const Pending& p, const std::vector<T>& items, Kind arrayKind,
                   std::string_view element) {
        if (BeginClass(p.kind, p.id)) {
            U8(kSystemClassWithMembersAndTypes);
            I32(p.id);
            if (element.empty())
                Str(kIntListType);
            else
                Str(RecordListType(element));  // once per list type
            I32(3);
            Str("_items");
            Str("_size");
            Str("_version");
            if (element.empty()) {
                U8(kTypePrimitiveArray);
                U8(kTypePrimitive);
                U8(kTypePrimitive);
                U8(kInt32);
            } else {
                U8(kTypeClass);
                U8(kTypePrimitive);
                U8(kTypePrimitive);
                Str(std::string(element) + "[]");  // once per list type
                I32(kLibraryId);
            }
            U8(kInt32);
            U8(kInt32);
        }
        U8(kMemberReference);
        if (items.empty()) {
            // Every new list of one element type shares one empty array, so it is written once.
            int32_t& shared = emptyArrayId_[arrayKind];
            if (shared == 0) shared = Enqueue(arrayKind, &items);
            I32(shared);
        } else {
            I32(Enqueue(arrayKind, &items));
        }
        I32(static_cast<int32_t>(items.size()));
        I32(static_cast<int32_t>(items.size()));
    }

    void WriteIntArray(const Pending& p) {
        const auto& items = *static_cast<const std::vector<int32_t>*>(p.object);
        int32_t cap = ListCapacity(items.size());
        U8(kArraySinglePrimitive);
        I32(p.id);
        I32(cap);
        U8(kInt32);
        for (int32_t v : items) I32(v);
        for (size_t i = items.size(); i < static_cast<size_t>(cap); ++i) I32(0);
    }

    template <typename T>
    void WriteRecordArray(const Pending& p, const std::vector<T>& items, Kind recordKind,
                          std::string_view element) {
        int32_t cap = ListCapacity(items.size());
        U8(kBinaryArray);
        I32(p.id);
        U8(0);  // single-dimensional
        I32(1);
        I32(cap);
        U8(kTypeClass);
        Str(element);
        I32(kLibraryId);
        for (const auto& item : items) Reference(recordKind, &item);
        int32_t nulls = cap - static_cast<int32_t>(items.size());
        if (nulls == 1) {
            U8(kObjectNull);
        } else if (nulls > 1 && nulls < 256) {
            U8(kObjectNullMultiple256);
            U8(static_cast<uint8_t>(nulls));
        } else if (nulls >= 256) {
            U8(kObjectNullMultiple);
            I32(nulls);
        }
    }

    void WriteCar(int32_t id, const OwnedCar& c) {
        if (BeginClass(kCar, id)) {
            U8(kClassWithMembersAndTypes);
            I32(id);
            Str("OwnedCar");
            I32(4);
            Str("Id");
            Str("IdOptiuniDeTuning");
            Str("IdJante");
            Str("FuelAmount");
            U8(kTypePrimitive);
            U8(kTypeSystemClass);
            U8(kTypePrimitive);
            U8(kTypePrimitive);
            U8(kInt32);
            Str(kIntListType);
            U8(kInt32);
            U8(kSingle);
            I32(kLibraryId);
        }
        I32(c.Id);
        OptionalList(kIntList, c.IdOptiuniDeTuning);
        I32(c.IdJante);
        F32(c.FuelAmount);
    }

    void WriteHouse(int32_t id, const HomeHouses& h) {
        if (BeginClass(kHouse, id)) {
            U8(kClassWithMembersAndTypes);
            I32(id);
            Str("HomeHouses");
            I32(3);
            Str("Id");
            Str("sceneIndex");
            Str("isSetHome");
            U8(kTypePrimitive);
            U8(kTypePrimitive);
            U8(kTypePrimitive);
            U8(kInt32);
            U8(kInt32);
            U8(kBoolean);
            I32(kLibraryId);
        }
        I32(h.Id);
        I32(h.sceneIndex);
        U8(h.isSetHome ? 1 : 0);
    }

    void WriteCooldown(int32_t id, const CooldownCar& c) {
        // The game's members are properties, so the stream holds their backing fields.
        if (BeginClass(kCooldown, id)) {
            U8(kClassWithMembersAndTypes);
            I32(id);
            Str("CooldownCar");
            I32(2);
            Str("<CarId>k__BackingField");
            Str("<date>k__BackingField");
            U8(kTypePrimitive);
            U8(kTypePrimitive);
            U8(kInt32);
            U8(kDateTime);
            I32(kLibraryId);
        }
        I32(c.CarId);
        Date(c.date);
    }

    std::vector<uint8_t>& out_;
    size_t size_ = 0;
    std::vector<Pending> queue_;
    int32_t nextId_ = kLibraryId + 1;
    int32_t metadataId_[kKindCount] = {};
    int32_t emptyArrayId_[kKindCount] = {};
};

// ---------------------------------------------------------------------------------------------
// Decoder, first pass: the record stream into a table of objects by id.

struct DecodeError {
    std::string message;
};

constexpr size_t kMaxDepth = 32;
constexpr int32_t kMaxMembers = 64;

struct MemberType {
    uint8_t binaryType = kTypeObject;
    uint8_t primitive = 0;
    std::string_view className;
};

// A class description; its member names and types live in the reader's pools.
struct ClassMeta {
    std::string_view name;
    uint32_t membersStart = 0;
    uint32_t memberCount = 0;
    uint32_t typesStart = 0;
    bool typed = false;  // false when the record carries no member types
};

struct Value {
    enum Kind : uint8_t { kNullValue, kPrimitiveValue, kRefValue };
    Kind kind = kNullValue;
    uint8_t primitive = 0;
    int32_t ref = 0;
    uint64_t bits = 0;
};

struct Object {
    enum Kind : uint8_t { kClassObject, kIntArrayObject, kRefArrayObject, kStringObject };
    Kind kind = kClassObject;
    uint8_t state = 0;  // while resolving: 0 not yet, 1 in progress, 2 done
    int32_t id = 0;
    uint32_t meta = 0;   // class objects: index of their description
    uint32_t start = 0;  // class members or numbers: first index in the reader's pool
    int32_t length = 0;  // members, numbers or slots
    std::string_view elementClass;
    std::vector<std::pair<int32_t, Value>> slots;  // non-null slots of a reference array
    std::string_view text;
};

const char* RecordName(uint8_t t) {
    switch (t) {
        case kSerializedStreamHeader:
            return "a second stream header";
        case kMessageEnd:
            return "the end record";
        case kObjectNull:
            return "a null record";
        case kObjectNullMultiple256:
        case kObjectNullMultiple:
            return "a run of nulls";
        case kMemberReference:
            return "an object reference";
        case kMemberPrimitiveTyped:
            return "a bare primitive value";
        case 0x15:
            return "a method call record";
        case 0x16:
            return "a method return record";
        default:
            return nullptr;
    }
}

class StreamReader {
public:
    explicit StreamReader(std::span<const uint8_t> bytes) : b_(bytes) {
        objects_.reserve(32);
        byId_.reserve(32);
        metas_.reserve(8);
        names_.reserve(64);
        types_.reserve(64);
        values_.reserve(128);
        ints_.reserve(64);
    }

    int32_t rootId = 0;

    void Parse() {
        if (b_.empty()) Fail("the file is empty");
        if (U8("the stream header") != kSerializedStreamHeader)
            Fail(0, "not a profile: the file does not start with a serialization header");
        rootId = I32("the stream header");
        I32("the stream header");
        int32_t major = I32("the stream header");
        int32_t minor = I32("the stream header");
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." +
                 std::to_string(minor));
        for (;;) {
            if (!stack_.empty()) {
                Step();
                continue;
            }
            size_t at = pos_;
            uint8_t t = U8("a record (the end record is missing)");
            if (t == kMessageEnd) break;
            if (t == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (!ReadObjectRecord(t, at)) Fail(at, UnexpectedRecord(t, "between objects"));
        }
        if (pos_ != b_.size())
            Fail("unexpected data after the end of the stream (" +
                 std::to_string(b_.size() - pos_) + " bytes)");
    }

    Object* Find(int32_t id) {
        if (id > 0 && static_cast<size_t>(id) < byId_.size())
            return byId_[id] ? &objects_[byId_[id] - 1] : nullptr;
        auto it = otherIds_.find(id);
        return it == otherIds_.end() ? nullptr : &objects_[it->second];
    }

    const ClassMeta& Meta(const Object& o) const { return metas_[o.meta]; }
    const ClassMeta& Meta(uint32_t meta) const { return metas_[meta]; }
    std::span<const std::string_view> Members(const Object& o) const {
        const ClassMeta& m = metas_[o.meta];
        return {names_.data() + m.membersStart, m.memberCount};
    }
    std::span<const Value> Values(const Object& o) const {
        return {values_.data() + o.start, static_cast<size_t>(o.length)};
    }
    std::span<const int32_t> Ints(const Object& o) const {
        return {ints_.data() + o.start, static_cast<size_t>(o.length)};
    }

private:
    struct Frame {
        uint32_t object;
        int32_t next;
    };

    [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& what) const {
        Fail(pos_, what);
    }
    [[noreturn, gnu::cold, gnu::noinline]] void Fail(size_t at, const std::string& what) const {
        throw DecodeError{"at byte " + std::to_string(at) + ": " + what};
    }
    std::string UnexpectedRecord(uint8_t t, const char* where) const {
        const char* name = RecordName(t);
        if (name) return std::string("unexpected ") + name + " " + where;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", t);
        return std::string("unknown record type ") + hex;
    }

    void Need(size_t n, const char* what) const {
        if (b_.size() - pos_ < n) [[unlikely]]
            FailEnds(what);
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailEnds(const char* what) const {
        Fail(std::string("the file ends inside ") + what);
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
    int32_t Count(const char* what) {
        int32_t n = I32(what);
        if (n < 0) Fail(std::string("negative length in ") + what);
        return n;
    }
    std::string_view Str(const char* what) {
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t byte = U8(what);
            if (shift == 28 && byte > 0x07) Fail(std::string("bad text length in ") + what);
            len |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        Need(len, what);
        std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_), len);
        pos_ += len;
        return s;
    }

    void ReadLibrary() {
        int32_t id = I32("a library record");
        Str("a library record");
        for (int32_t known : libraries_)
            if (known == id) Fail("library id " + std::to_string(id) + " is defined twice");
        libraries_.push_back(id);
    }
    void CheckLibrary(int32_t id) const {
        for (int32_t known : libraries_)
            if (known == id) return;
        Fail("reference to library id " + std::to_string(id) + ", which is not defined before");
    }

    uint32_t Register(int32_t id, Object::Kind kind) {
        if (id == 0) Fail("object id 0 is not allowed");
        uint32_t index = static_cast<uint32_t>(objects_.size());
        bool taken = false;
        // Writers number objects from 1 upwards, so a flat table serves; it never grows
        // beyond the size of the input.
        if (id > 0 && static_cast<size_t>(id) <= b_.size()) {
            if (static_cast<size_t>(id) >= byId_.size())
                byId_.resize(std::max(static_cast<size_t>(id) + 1, byId_.size() * 2));
            taken = byId_[id] != 0;
            if (!taken) byId_[id] = index + 1;
        } else {
            taken = !otherIds_.emplace(id, index).second;
        }
        if (taken) Fail("object id " + std::to_string(id) + " is defined twice");
        objects_.emplace_back();
        objects_.back().kind = kind;
        objects_.back().id = id;
        return index;
    }
    void Push(uint32_t object) {
        if (stack_.size() >= kMaxDepth)
            Fail("records are nested more than " + std::to_string(kMaxDepth) + " levels deep");
        stack_.push_back({object, 0});
    }

    Value ReadPrimitive(uint8_t p) {
        Value v;
        v.kind = Value::kPrimitiveValue;
        v.primitive = p;
        switch (p) {
            case kBoolean:
            case kByte:
            case kSByte:
                v.bits = U8("a value");
                break;
            case kInt16:
            case kUInt16:
                v.bits = U8("a value"), v.bits |= static_cast<uint64_t>(U8("a value")) << 8;
                break;
            case kInt32:
            case kUInt32:
            case kSingle:
                v.bits = U32("a value");
                break;
            case kInt64:
            case kUInt64:
            case kDouble:
            case kTimeSpan:
            case kDateTime:
                v.bits = U64("a value");
                break;
            default:
                Fail("unsupported primitive type " + std::to_string(p));
        }
        return v;
    }

    uint8_t PrimitiveType(const char* what) {
        uint8_t p = U8(what);
        if (p == 0 || p == 4 || p == kNull || p == kString || p > kString)
            Fail("bad primitive type " + std::to_string(p) + " in " + what);
        return p;
    }

    int32_t ReadClassInfo(ClassMeta& meta) {
        int32_t id = I32("a class record");
        meta.name = Str("a class record");
        int32_t count = Count("a class record");
        if (count > kMaxMembers)
            Fail("class " + std::string(meta.name) + " has too many members (" +
                 std::to_string(count) + ")");
        Need(static_cast<size_t>(count), "a class record");
        meta.membersStart = static_cast<uint32_t>(names_.size());
        meta.memberCount = static_cast<uint32_t>(count);
        for (int32_t i = 0; i < count; ++i) names_.push_back(Str("a member name"));
        return id;
    }

    void ReadMemberTypes(ClassMeta& meta) {
        Need(meta.memberCount, "the member types");
        meta.typed = true;
        meta.typesStart = static_cast<uint32_t>(types_.size());
        for (uint32_t i = 0; i < meta.memberCount; ++i) {
            MemberType& t = types_.emplace_back();
            t.binaryType = U8("the member types");
            if (t.binaryType > kTypePrimitiveArray)
                Fail("unknown member type " + std::to_string(t.binaryType));
        }
        for (uint32_t i = 0; i < meta.memberCount; ++i)
            ReadTypeDetail(types_[meta.typesStart + i], "the member types");
    }

    void ReadTypeDetail(MemberType& t, const char* what) {
        switch (t.binaryType) {
            case kTypePrimitive:
            case kTypePrimitiveArray:
                t.primitive = PrimitiveType(what);
                break;
            case kTypeSystemClass:
                t.className = Str(what);
                break;
            case kTypeClass:
                t.className = Str(what);
                CheckLibrary(I32(what));
                break;
            default:
                break;
        }
    }

    // Reads an object-defining record whose type byte was just read. Returns false for any
    // other record type.
    bool ReadObjectRecord(uint8_t t, size_t at) {
        switch (t) {
            case kClassWithId: {
                int32_t id = I32("a class record");
                int32_t metaId = I32("a class record");
                Object* earlier = Find(metaId);
                if (!earlier || earlier->kind != Object::kClassObject)
                    Fail(at, "class record refers to object " + std::to_string(metaId) +
                                 ", which is not an earlier class record");
                uint32_t meta = earlier->meta;
                BeginClass(Register(id, Object::kClassObject), meta);
                lastId_ = id;
                return true;
            }
            case kSystemClassWithMembers:
            case kClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: {
                ClassMeta meta;
                int32_t id = ReadClassInfo(meta);
                if (t == kSystemClassWithMembersAndTypes || t == kClassWithMembersAndTypes)
                    ReadMemberTypes(meta);
                if (t == kClassWithMembers || t == kClassWithMembersAndTypes)
                    CheckLibrary(I32("a class record"));
                metas_.push_back(meta);
                BeginClass(Register(id, Object::kClassObject),
                           static_cast<uint32_t>(metas_.size() - 1));
                lastId_ = id;
                return true;
            }
            case kBinaryObjectString: {
                int32_t id = I32("a text record");
                std::string_view text = Str("a text record");
                objects_[Register(id, Object::kStringObject)].text = text;
                lastId_ = id;
                return true;
            }
            case kBinaryArray: {
                int32_t id = I32("an array record");
                uint8_t shape = U8("an array record");
                if (shape != 0 && shape != 3)
                    Fail(at, "unsupported array shape " + std::to_string(shape) +
                                 " (only single-dimensional arrays)");
                int32_t rank = I32("an array record");
                if (rank != 1) Fail(at, "unsupported array rank " + std::to_string(rank));
                int32_t length = Count("an array record");
                if (shape == 3 && I32("an array record") != 0)
                    Fail(at, "unsupported array lower bound");
                MemberType element;
                element.binaryType = U8("an array record");
                if (element.binaryType > kTypePrimitiveArray)
                    Fail("unknown array element type " + std::to_string(element.binaryType));
                ReadTypeDetail(element, "an array record");
                if (element.binaryType == kTypePrimitive) {
                    ReadIntArray(id, length, element.primitive);
                } else {
                    uint32_t o = Register(id, Object::kRefArrayObject);
                    objects_[o].length = length;
                    objects_[o].elementClass = element.className;
                    if (length > 0) Push(o);
                }
                lastId_ = id;
                return true;
            }
            case kArraySinglePrimitive: {
                int32_t id = I32("an array record");
                int32_t length = Count("an array record");
                ReadIntArray(id, length, PrimitiveType("an array record"));
                lastId_ = id;
                return true;
            }
            case kArraySingleObject:
            case kArraySingleString: {
                int32_t id = I32("an array record");
                int32_t length = Count("an array record");
                uint32_t o = Register(id, Object::kRefArrayObject);
                objects_[o].length = length;
                if (length > 0) Push(o);
                lastId_ = id;
                return true;
            }
            default:
                return false;
        }
    }

    void BeginClass(uint32_t o, uint32_t meta) {
        uint32_t count = metas_[meta].memberCount;
        // Every member takes at least a byte, so a short file cannot make us hold many.
        Need(count, "a class record's members");
        objects_[o].meta = meta;
        objects_[o].start = static_cast<uint32_t>(values_.size());
        objects_[o].length = static_cast<int32_t>(count);
        values_.resize(values_.size() + count);
        if (count > 0) Push(o);
    }

    void ReadIntArray(int32_t id, int32_t length, uint8_t primitive) {
        if (primitive != kInt32)
            Fail("unsupported array of primitive type " + std::to_string(primitive));
        Need(static_cast<size_t>(length) * 4, "an array of numbers");
        uint32_t o = Register(id, Object::kIntArrayObject);
        objects_[o].start = static_cast<uint32_t>(ints_.size());
        objects_[o].length = length;
        for (int32_t i = 0; i < length; ++i) ints_.push_back(I32("an array of numbers"));
    }

    // One member value or array slot. Runs of nulls are only allowed in arrays; `nulls` gets
    // their count.
    Value ReadValueRecord(int32_t* nulls) {
        for (;;) {
            size_t at = pos_;
            uint8_t t = U8("a value");
            switch (t) {
                case kBinaryLibrary:
                    ReadLibrary();
                    continue;
                case kObjectNull:
                    return {};
                case kObjectNullMultiple256:
                case kObjectNullMultiple: {
                    if (!nulls) Fail(at, "unexpected run of nulls outside an array");
                    int32_t n =
                        t == kObjectNullMultiple256 ? U8("a run of nulls") : I32("a run of nulls");
                    if (n <= 0) Fail(at, "empty or negative run of nulls");
                    *nulls = n;
                    return {};
                }
                case kMemberReference: {
                    Value v;
                    v.kind = Value::kRefValue;
                    v.ref = I32("an object reference");
                    return v;
                }
                case kMemberPrimitiveTyped:
                    return ReadPrimitive(PrimitiveType("a value"));
                default: {
                    if (!ReadObjectRecord(t, at)) Fail(at, UnexpectedRecord(t, "inside an object"));
                    Value v;
                    v.kind = Value::kRefValue;
                    v.ref = lastId_;
                    return v;
                }
            }
        }
    }

    // Reads the next member or slot of the innermost open object.
    void Step() {
        size_t frame = stack_.size() - 1;
        uint32_t o = stack_[frame].object;
        int32_t slot = stack_[frame].next;
        if (objects_[o].kind == Object::kClassObject) {
            const ClassMeta& meta = metas_[objects_[o].meta];
            if (static_cast<uint32_t>(slot) == meta.memberCount) {
                stack_.pop_back();
                return;
            }
            stack_[frame].next++;
            Value v;
            const MemberType* type = meta.typed ? &types_[meta.typesStart + slot] : nullptr;
            if (type && type->binaryType == kTypePrimitive)
                v = ReadPrimitive(type->primitive);
            else
                v = ReadValueRecord(nullptr);
            values_[objects_[o].start + static_cast<uint32_t>(slot)] = v;
            return;
        }
        if (slot >= objects_[o].length) {
            stack_.pop_back();
            return;
        }
        int32_t nulls = 0;
        Value v = ReadValueRecord(&nulls);
        if (nulls > 0) {
            if (nulls > objects_[o].length - slot)
                Fail("run of nulls goes past the end of an array");
            stack_[frame].next += nulls;
            return;
        }
        stack_[frame].next++;
        if (v.kind != Value::kNullValue) objects_[o].slots.emplace_back(slot, v);
    }

    std::span<const uint8_t> b_;
    size_t pos_ = 0;
    int32_t lastId_ = 0;
    std::vector<Object> objects_;
    std::vector<uint32_t> byId_;  // object index + 1 by id, 0 for none
    std::unordered_map<int32_t, uint32_t> otherIds_;
    std::vector<ClassMeta> metas_;
    std::vector<std::string_view> names_;
    std::vector<MemberType> types_;
    std::vector<Value> values_;
    std::vector<int32_t> ints_;
    std::vector<int32_t> libraries_;
    std::vector<Frame> stack_;
};

// ---------------------------------------------------------------------------------------------
// Decoder, second pass: the objects into the profile records, checking every type.

bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1, cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2, cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3, cp = c & 0x07u;
        } else {
            return false;
        }
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            uint8_t cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3Fu);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Splits "System.Collections.Generic.List`1[[Element, Assembly, ...]]" into its element type
// and the element's assembly name. Returns false for anything else.
bool ParseListType(std::string_view name, std::string_view& element, std::string_view& assembly) {
    if (name.substr(0, kListPrefix.size()) != kListPrefix) return false;
    name.remove_prefix(kListPrefix.size());
    if (name.size() < 2 || name.substr(name.size() - 2) != "]]") return false;
    name.remove_suffix(2);
    size_t comma = name.find(',');
    element = Trim(name.substr(0, comma));
    assembly = {};
    if (comma != std::string_view::npos) {
        std::string_view rest = name.substr(comma + 1);
        assembly = Trim(rest.substr(0, rest.find(',')));
    }
    return !element.empty() && element.find_first_of("[]") == std::string_view::npos;
}

// What the resolver may build, in bytes of its encoding: every profile it accepts can be saved
// and read back under the file size cap, and shared records cannot make it large in memory.
// Each element is charged at most what the encoder writes for it (a list's capacity may be
// twice its size).
constexpr size_t kMaxDecodedBytes = 960u << 10;
constexpr size_t kIntCost = 8;      // a number and a spare slot
constexpr size_t kListCost = 64;    // the list record, its array record and the reference
constexpr size_t kRecordCost = 96;  // a record with its members and two array slots

class Resolver {
public:
    Resolver(StreamReader& stream, size_t /*inputSize*/)
        : stream_(stream), budget_(kMaxDecodedBytes) {
        listTypes_.reserve(8);
    }

    PlayerData Root(int32_t rootId) {
        PlayerData d;
        Push({"PlayerData", -1});
        Object& o = ClassObject(rootId, "PlayerData", "the profile");
        auto members = stream_.Members(o);
        auto values = stream_.Values(o);
        uint32_t seen = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            const Value& v = values[i];
            Push({members[i], -1});
            int field = Field(members[i], i, kPlayerDataMembers, seen);
            switch (field) {
                case 0:
                    d.isFirstTime = Bool(v);
                    break;
                case 1:
                    d.NumarInmatriculare = Text(v);
                    break;
                case 2:
                    d.IdUnlockedCars = IntList(v);
                    break;
                case 3:
                    d.OwnedCars = RecordList<OwnedCar>(v, "OwnedCar", &Resolver::Car);
                    break;
                case 4:
                    d.OwnedHouses = RecordList<HomeHouses>(v, "HomeHouses", &Resolver::House);
                    break;
                case 5:
                    d.RewardedForID = IntList(v);
                    break;
                case 6:
                    d.OwnedLevels = IntList(v);
                    break;
                case 7:
                    d.loadedUnlockVehicleAds = Int(v);
                    break;
                case 8:
                    d.unlockVehDay = Int(v);
                    break;
                case 9:
                    d.loadedDailyRewards = Int(v);
                    break;
                case 10:
                    d.dailyRewardDay = Int(v);
                    break;
                case 11:
                    d.daysPlayed = Int(v);
                    break;
                case 12:
                    d.dayUntilCollected = Int(v);
                    break;
                case 13:
                    d.gameTime = Date(v);
                    break;
                case 14:
                    d.level = Int(v);
                    break;
                case 15:
                    d.races = Int(v);
                    break;
                case 16:
                    d.experience = Int(v);
                    break;
                case 17:
                    d.cash = Int(v);
                    break;
                case 18:
                    d.dragPoints = Int(v);
                    break;
                case 19:
                    d.carBuyingCoolDown = Date(v);
                    break;
                case 20:
                    d.cooldownCars = RecordList<CooldownCar>(v, "CooldownCar", &Resolver::Cooldown);
                    break;
                default:
                    d.lastRaceId = Int(v);
                    break;
            }
            Pop();
        }
        Leave(o);
        return d;
    }

private:
    struct PathPart {
        std::string_view name;
        int32_t index;
    };

    [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& what) const {
        std::string p;
        for (size_t k = 0; k < depth_; ++k) {
            const PathPart& part = path_[k];
            if (part.index >= 0) {
                p += '[';
                p += std::to_string(part.index);
                p += ']';
            } else {
                if (!p.empty()) p += ".";
                p += part.name;
            }
        }
        throw DecodeError{p + ": " + what};
    }

    // Which of `fields` member `i` of a record fills: the usual order first, then a search,
    // so members in another order still load. Unknown and repeated members are errors.
    template <size_t N>
    int Field(std::string_view name, size_t i, const std::string_view (&fields)[N], uint32_t& seen,
              const std::string_view (*alternatives)[N] = nullptr) {
        int field = -1;
        if (i < N && fields[i] == name) {
            field = static_cast<int>(i);
        } else {
            for (size_t k = 0; k < N && field < 0; ++k)
                if (fields[k] == name || (alternatives && (*alternatives)[k] == name))
                    field = static_cast<int>(k);
        }
        if (field < 0)
            Fail(fields[0] == kListMembers[0] ? "unknown list member" : "unknown member");
        if (seen & (1u << field)) Fail("member appears twice");
        seen |= 1u << field;
        return field;
    }

    void Push(PathPart part) { path_[depth_++] = part; }
    void Pop() { --depth_; }

    void Spend(size_t n) {
        if (n > budget_) Fail("the profile expands to far more data than the file holds");
        budget_ -= n;
    }

    Object& Get(int32_t id) {
        Object* o = stream_.Find(id);
        if (!o) Fail("reference to object " + std::to_string(id) + ", which is not in the file");
        if (o->state == 1) Fail("object " + std::to_string(id) + " refers back to itself");
        return *o;
    }
    void Enter(Object& o) { o.state = 1; }
    void Leave(Object& o) { o.state = 2; }

    Object& ClassObject(int32_t id, std::string_view expected, const char* what) {
        Object& o = Get(id);
        if (o.kind != Object::kClassObject)
            Fail(std::string("expected ") + what + ", found an array or text");
        std::string_view name = stream_.Meta(o).name;
        if (name != expected)
            Fail(std::string("expected ") + what + " (" + std::string(expected) + "), found " +
                 std::string(name));
        Enter(o);
        return o;
    }

    const Value& Primitive(const Value& v, uint8_t type, const char* what) {
        if (v.kind != Value::kPrimitiveValue || v.primitive != type)
            Fail(std::string("expected ") + what);
        return v;
    }
    bool Bool(const Value& v) { return Primitive(v, kBoolean, "a Boolean").bits != 0; }
    int32_t Int(const Value& v) {
        return static_cast<int32_t>(static_cast<uint32_t>(Primitive(v, kInt32, "an Int32").bits));
    }
    float Float(const Value& v) {
        return std::bit_cast<float>(static_cast<uint32_t>(Primitive(v, kSingle, "a Single").bits));
    }
    engine::DateTime Date(const Value& v) {
        uint64_t bits = Primitive(v, kDateTime, "a DateTime").bits;
        engine::DateTime d;
        d.ticks = static_cast<int64_t>(bits & kTicksMask);
        if (d.ticks > engine::DateTime::kMaxTicks) Fail("date out of range");
        // Kind 3 is the runtime's local time in an ambiguous daylight-saving hour.
        unsigned kind = static_cast<unsigned>(bits >> 62);
        d.kind = kind == 0   ? engine::DateKind::Unspecified
                 : kind == 1 ? engine::DateKind::Utc
                             : engine::DateKind::Local;
        return d;
    }

    std::optional<std::string> Text(const Value& v) {
        if (v.kind == Value::kNullValue) return std::nullopt;
        if (v.kind != Value::kRefValue) Fail("expected text or null");
        Object& o = Get(v.ref);
        if (o.kind != Object::kStringObject) Fail("expected text");
        if (!ValidUtf8(o.text)) Fail("text is not valid UTF-8");
        Spend(o.text.size() + 8);
        return std::string(o.text);
    }

    // Opens a list object and checks its element type; returns its _items value and _size.
    Object& OpenList(const Value& v, std::string_view element, bool systemElement,
                     const Value*& items, int32_t& size) {
        if (v.kind != Value::kRefValue) Fail("expected a list or null");
        Object& o = Get(v.ref);
        if (o.kind != Object::kClassObject) Fail("expected a list, found an array or text");
        std::string_view got, assembly;
        if (!ListType(o.meta, got, assembly))
            Fail("expected a list, found " + std::string(stream_.Meta(o).name));
        if (got != element)
            Fail("expected a list of " + std::string(element) + ", found a list of " +
                 std::string(got));
        if (systemElement && assembly != "mscorlib" && assembly != "System.Private.CoreLib")
            Fail("list element type from unknown library " + std::string(assembly));
        Enter(o);
        items = nullptr;
        const Value* sizeValue = nullptr;
        uint32_t seen = 0;
        auto members = stream_.Members(o);
        auto values = stream_.Values(o);
        for (size_t i = 0; i < members.size(); ++i) {
            Push({members[i], -1});
            int field = Field(members[i], i, kListMembers, seen);
            if (field == 0)
                items = &values[i];
            else if (field == 1)
                sizeValue = &values[i];
            else
                Int(values[i]);
            Pop();
        }
        if (!items || !sizeValue) Fail("list without _items or _size");
        size = Int(*sizeValue);
        if (items->kind != Value::kRefValue) Fail("list without an array of items");
        return o;
    }

    std::optional<std::vector<int32_t>> IntList(const Value& v) {
        if (v.kind == Value::kNullValue) return std::nullopt;
        const Value* items = nullptr;
        int32_t size = 0;
        Object& list = OpenList(v, "System.Int32", true, items, size);
        Object& array = Get(items->ref);
        if (array.kind != Object::kIntArrayObject) Fail("expected an array of Int32 items");
        if (size < 0 || size > array.length)
            Fail("list size " + std::to_string(size) + " does not fit its array");
        Spend(kListCost + kIntCost * static_cast<size_t>(size));
        Leave(list);
        auto ints = stream_.Ints(array);
        return std::vector<int32_t>(ints.begin(), ints.begin() + size);
    }

    template <typename T>
    std::optional<std::vector<T>> RecordList(const Value& v, std::string_view element,
                                             T (Resolver::*read)(int32_t)) {
        if (v.kind == Value::kNullValue) return std::nullopt;
        const Value* items = nullptr;
        int32_t size = 0;
        Object& list = OpenList(v, element, false, items, size);
        Object& array = Get(items->ref);
        if (array.kind != Object::kRefArrayObject) Fail("expected an array of references");
        if (!array.elementClass.empty() && array.elementClass != element)
            Fail("expected an array of " + std::string(element) + ", found an array of " +
                 std::string(array.elementClass));
        if (size < 0 || size > array.length)
            Fail("list size " + std::to_string(size) + " does not fit its array");
        Enter(array);
        Spend(kListCost + kRecordCost * static_cast<size_t>(size));
        std::vector<T> out;
        out.reserve(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i) {
            Push({{}, i});
            if (static_cast<size_t>(i) >= array.slots.size() || array.slots[i].first != i)
                Fail("null entry in the list");
            const Value& slot = array.slots[i].second;
            if (slot.kind != Value::kRefValue) Fail("expected a " + std::string(element));
            out.push_back((this->*read)(slot.ref));
            Pop();
        }
        Leave(array);
        Leave(list);
        return out;
    }

    // A record's members in any order, each once; `set` stores member number `field`.
    template <class T, size_t N, class Set>
    T Record(int32_t id, const char* type, const char* what, const std::string_view (&names)[N],
             Set set, const std::string_view (*alternatives)[N] = nullptr) {
        Object& o = ClassObject(id, type, what);
        T r;
        auto members = stream_.Members(o);
        auto values = stream_.Values(o);
        uint32_t seen = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            Push({members[i], -1});
            set(r, Field(members[i], i, names, seen, alternatives), values[i]);
            Pop();
        }
        Leave(o);
        return r;
    }

    OwnedCar Car(int32_t id) {
        return Record<OwnedCar>(id, "OwnedCar", "a car", kOwnedCarMembers,
                                [this](OwnedCar& c, int field, const Value& v) {
                                    switch (field) {
                                        case 0:
                                            c.Id = Int(v);
                                            break;
                                        case 1:
                                            c.IdOptiuniDeTuning = IntList(v);
                                            break;
                                        case 2:
                                            c.IdJante = Int(v);
                                            break;
                                        default:
                                            c.FuelAmount = Float(v);
                                            break;
                                    }
                                });
    }

    HomeHouses House(int32_t id) {
        return Record<HomeHouses>(id, "HomeHouses", "a house", kHomeHousesMembers,
                                  [this](HomeHouses& h, int field, const Value& v) {
                                      switch (field) {
                                          case 0:
                                              h.Id = Int(v);
                                              break;
                                          case 1:
                                              h.sceneIndex = Int(v);
                                              break;
                                          default:
                                              h.isSetHome = Bool(v);
                                              break;
                                      }
                                  });
    }

    CooldownCar Cooldown(int32_t id) {
        return Record<CooldownCar>(
            id, "CooldownCar", "a cooldown", kCooldownCarMembers,
            [this](CooldownCar& c, int field, const Value& v) {
                if (field == 0)
                    c.CarId = Int(v);
                else
                    c.date = Date(v);
            },
            &kCooldownCarPlainMembers);
    }

    // Lists of one type share one class description, so its name is parsed once.
    bool ListType(uint32_t meta, std::string_view& element, std::string_view& assembly) {
        for (const auto& c : listTypes_)
            if (c.meta == meta) return element = c.element, assembly = c.assembly, c.ok;
        bool ok = ParseListType(stream_.Meta(meta).name, element, assembly);
        listTypes_.push_back({meta, ok, element, assembly});
        return ok;
    }

    struct ListTypeCache {
        uint32_t meta;
        bool ok;
        std::string_view element, assembly;
    };
    std::vector<ListTypeCache> listTypes_;
    StreamReader& stream_;
    size_t budget_;
    // Where in the profile we are, for error messages. The profile's shape bounds its depth.
    PathPart path_[8];
    size_t depth_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeProfile(const PlayerData& data) {
    std::vector<uint8_t> out(4096);
    Encoder(out).Run(data);
    return out;
}

ProfileDecodeResult DecodeProfile(std::span<const uint8_t> bytes) {
    try {
        StreamReader stream(bytes);
        stream.Parse();
        Resolver resolver(stream, bytes.size());
        return {resolver.Root(stream.rootId), {}};
    } catch (const DecodeError& e) {
        return {std::nullopt, e.message};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "out of memory while reading the profile"};
    } catch (const std::exception& e) {
        return {std::nullopt, std::string("cannot read the profile: ") + e.what()};
    }
}

}  // namespace game
