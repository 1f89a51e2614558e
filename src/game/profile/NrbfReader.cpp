/*
 * Reads a stream of serialized .NET objects in two passes. The constructor runs the first: it
 * turns the records into flat tables of objects, values, numbers and array slots, using a stack of
 * open objects instead of recursion. The caller drives the second: it opens classes and lists by
 * id, asks for typed values and closes what it opened, and names, types and sizes are checked on
 * the way. Text stays a view into the input bytes, which must outlive the reader. Errors carry a
 * byte offset in the first pass and a member path in the second.
 */
#include "game/profile/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace game::nrbf {

namespace {

// The most members a class record may declare; ReadClassInfo refuses more before it makes room for
// their names.
constexpr int32_t kMaxMembers = 64;
// The low 62 bits of a serialized DateTime are its ticks; the two bits above them are its kind.
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;

constexpr uint8_t Code(RecordType t) {
    return static_cast<uint8_t>(t);
}

// Words the records that are known but out of place where they were found. The null for other
// bytes makes UnexpectedRecord print the byte in hex instead.
const char* RecordName(uint8_t t) {
    switch (static_cast<RecordType>(t)) {
        case RecordType::SerializedStreamHeader:
            return "a second stream header";
        case RecordType::MessageEnd:
            return "the end record";
        case RecordType::ObjectNull:
            return "a null record";
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple:
            return "a run of nulls";
        case RecordType::MemberReference:
            return "an object reference";
        case RecordType::MemberPrimitiveTyped:
            return "a bare primitive value";
        case RecordType::MethodCall:
            return "a method call record";
        case RecordType::MethodReturn:
            return "a method return record";
        default:
            return nullptr;
    }
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// Decodes each code point instead of only checking byte patterns, because overlong forms and
// surrogates look well formed. E2 82 AC gives 0x2, then 0x82, then 0x20AC and passes; E0 80 80
// gives 0, which fits in one byte, and fails. Empty text is valid.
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
        // Here n counts the bytes after the lead byte. C0 and C1 could only begin overlong forms
        // and F5 upwards would exceed 0x10FFFF, so these end in the last branch together with
        // stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1, cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2, cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3, cp = c & 0x07u;
        } else {
            return false;
        }
        // The character needs n + 1 bytes with its lead byte, so n or fewer left means it is cut
        // off.
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            uint8_t cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3Fu);
        }
        // Two-byte forms need no test for overlength, since the smallest lead byte, C2, already
        // gives at least 0x80.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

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
    for (char c : element)
        if (c == '[' || c == ']') return false;  // a nested generic type
    return !element.empty();
}

// ---------------------------------------------------------------------------------------------
// First pass: the record stream into a table of objects by id.

Reader::Reader(std::span<const uint8_t> bytes, size_t expansionLimit)
    : b_(bytes), budget_(expansionLimit ? expansionLimit : bytes.size() * 4 + 1024) {
    // These sizes only spare early reallocations; the tables grow past them. Parse comes last, so
    // a finished reader has read its whole stream and a malformed stream throws out of the
    // constructor.
    objects_.reserve(32);
    byId_.reserve(32);
    metas_.reserve(8);
    names_.reserve(64);
    types_.reserve(64);
    values_.reserve(128);
    ints_.reserve(64);
    slots_.reserve(32);
    listTypes_.reserve(8);
    stack_.reserve(8);
    libraries_.reserve(4);
    Parse();
}

void Reader::FailAt(size_t at, const std::string& what) const {
    throw Error{"at byte " + std::to_string(at) + ": " + what};
}

void Reader::FailEnds(const char* what) const {
    FailAt(pos_, std::string("the file ends inside ") + what);
}

std::string Reader::UnexpectedRecord(uint8_t t, const char* where) const {
    const char* name = RecordName(t);
    if (name) return std::string("unexpected ") + name + " " + where;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", t);
    return std::string("unknown record type ") + hex;
}

// Reads the header, then records until the end record. References are kept as ids and not followed
// here, because an object may be defined after the first reference to it.
void Reader::Parse() {
    if (b_.empty()) FailAt(0, "the file is empty");
    if (U8("the stream header") != Code(RecordType::SerializedStreamHeader))
        FailAt(0, "the file does not start with a serialization header");
    rootId_ = I32("the stream header");
    // The header's second id is read only to move past it.
    I32("the stream header");
    int32_t major = I32("the stream header");
    int32_t minor = I32("the stream header");
    if (major != 1 || minor != 0)
        FailAt(pos_,
               "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
        // While an object is open, the next bytes belong to it, so Step goes first. Libraries and
        // the end record are handled below only when nothing is open, which makes an end record
        // inside an object an error.
        if (!stack_.empty()) {
            Step();
            continue;
        }
        size_t at = pos_;
        uint8_t t = U8("a record (the end record is missing)");
        if (t == Code(RecordType::MessageEnd)) break;
        if (t == Code(RecordType::BinaryLibrary)) {
            ReadLibrary();
            continue;
        }
        if (!ReadObjectRecord(t, at)) FailAt(at, UnexpectedRecord(t, "between objects"));
    }
    if (pos_ != b_.size())
        FailAt(pos_, "unexpected data after the end of the stream (" +
                         std::to_string(b_.size() - pos_) + " bytes)");
}

// Callers cast the result to size_t, where a negative length would become an enormous one.
int32_t Reader::Count(const char* what) {
    int32_t n = I32(what);
    if (n < 0) FailAt(pos_, std::string("negative length in ") + what);
    return n;
}

// Reads a text with its length in front, seven bits to a byte and the lowest bits first. The bytes
// 96 01 give 0x16 + (1 << 7) = 150. Lengths below 128 take one byte and the short way. The result
// is a view into the input, not a copy.
std::string_view Reader::LongStr(const char* what) {
    Need(1, what);
    uint32_t len = b_[pos_];
    if (len < 0x80) {
        ++pos_;
        Need(len, what);
        std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_), len);
        pos_ += len;
        return s;
    }
    len = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t byte = U8(what);
        // The fifth byte may add only three bits, which keeps the length within 31 bits. A
        // continuation bit there is also above 0x07, so the loop ends here at the latest.
        if (shift == 28 && byte > 0x07) FailAt(pos_, std::string("bad text length in ") + what);
        len |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    Need(len, what);
    std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_), len);
    pos_ += len;
    return s;
}

// The library's name is read only to move past it; classes refer to libraries by id, and the id is
// what is kept.
void Reader::ReadLibrary() {
    int32_t id = I32("a library record");
    Str("a library record");
    for (int32_t known : libraries_)
        if (known == id) FailAt(pos_, "library id " + std::to_string(id) + " is defined twice");
    libraries_.push_back(id);
}

// The library has to be defined earlier in the stream than the class that names it.
void Reader::CheckLibrary(int32_t id) const {
    for (int32_t known : libraries_)
        if (known == id) return;
    FailAt(pos_, "reference to library id " + std::to_string(id) + ", which is not defined before");
}

// Adds an object and returns its index in objects_. Callers keep the index and not a pointer,
// since a later Register can move the table. Each id may be defined once.
uint32_t Reader::Register(int32_t id, Object::Kind kind) {
    if (id == 0) FailAt(pos_, "object id 0 is not allowed");
    uint32_t index = static_cast<uint32_t>(objects_.size());
    bool taken = false;
    // Writers number objects from 1 upwards, so a flat table serves; it never grows beyond the
    // size of the input.
    if (id > 0 && static_cast<size_t>(id) <= b_.size()) {
        if (static_cast<size_t>(id) >= byId_.size())
            byId_.resize(std::max(static_cast<size_t>(id) + 1, byId_.size() * 2));
        taken = byId_[id] != 0;
        // The flat table stores index + 1, so that 0 can mean a free id: the first object, with
        // index 0, is stored as 1.
        if (!taken) byId_[id] = index + 1;
    } else {
        // Negative ids and those larger than the input go to a map, so one huge id cannot force a
        // huge table.
        taken = !otherIds_.emplace(id, index).second;
    }
    if (taken) FailAt(pos_, "object id " + std::to_string(id) + " is defined twice");
    objects_.emplace_back();
    objects_.back().kind = kind;
    objects_.back().id = id;
    return index;
}

void Reader::FailDepth() const {
    FailAt(pos_, "records are nested more than " + std::to_string(kMaxDepth) + " levels deep");
}

// A size of 0, or a code beyond the size table, stands for a primitive that is not read. Its
// length is unknown, so reading cannot go on past it.
Value Reader::ReadPrimitive(PrimitiveType p) {
    auto code = static_cast<uint8_t>(p);
    size_t n = code < std::size(kPrimitiveBytes) ? kPrimitiveBytes[code] : 0;
    if (n == 0) [[unlikely]]
        FailAt(pos_, "unsupported primitive type " + std::to_string(code));
    return ReadPrimitiveBytes(p, n);
}

void Reader::FailPrimitiveType(uint8_t p, const char* what) const {
    FailAt(pos_, "bad primitive type " + std::to_string(p) + " in " + what);
}

// Reads the part that all full class records share and returns the object's id. The id is
// registered by the caller only after the rest of the record has been read.
int32_t Reader::ReadClassInfo(ClassMeta& meta) {
    int32_t id = I32("a class record");
    meta.name = Str("a class record");
    int32_t count = Count("a class record");
    if (count > kMaxMembers)
        FailAt(pos_, "class " + std::string(meta.name) + " has too many members (" +
                         std::to_string(count) + ")");
    // Each name takes at least its length byte, so a count larger than the bytes left is refused
    // before names_ grows.
    Need(static_cast<size_t>(count), "a class record");
    // The description keeps a start and a count instead of a pointer, because names_ may move when
    // a later class adds to it.
    meta.membersStart = static_cast<uint32_t>(names_.size());
    meta.memberCount = static_cast<uint32_t>(count);
    names_.resize(names_.size() + static_cast<size_t>(count));
    std::string_view* names = names_.data() + meta.membersStart;
    for (int32_t i = 0; i < count; ++i) names[i] = Str("a member name");
    return id;
}

// The format first lists one type byte for every member and then the details of those that have
// some, hence two loops. For an Int32, a text and a class member the bytes are 0, 1, 4, followed
// by 8 for the Int32 and then the class's name and library id.
void Reader::ReadMemberTypes(ClassMeta& meta) {
    Need(meta.memberCount, "the member types");
    meta.typed = true;
    meta.typesStart = static_cast<uint32_t>(types_.size());
    types_.resize(types_.size() + meta.memberCount);
    MemberType* types = types_.data() + meta.typesStart;
    for (uint32_t i = 0; i < meta.memberCount; ++i) {
        uint8_t binary = b_[pos_++];  // the bytes were checked above
        if (binary > static_cast<uint8_t>(BinaryType::PrimitiveArray)) [[unlikely]]
            FailAt(pos_, "unknown member type " + std::to_string(binary));
        types[i].binaryType = static_cast<BinaryType>(binary);
    }
    // The read plan: each primitive member's size, so that Step reads it without a lookup.
    for (uint32_t i = 0; i < meta.memberCount; ++i) {
        MemberType& t = types[i];
        if (t.binaryType == BinaryType::Primitive) {
            t.primitive = ReadPrimitiveType("the member types");
            t.bytes = kPrimitiveBytes[static_cast<uint8_t>(t.primitive)];
        } else if (t.binaryType != BinaryType::String && t.binaryType != BinaryType::Object) {
            ReadTypeDetail(t, "the member types");
        }
    }
}

// Consumes exactly the bytes that follow a type code. Skipping a detail would shift everything
// read after it, so even a library id that is not stored is read and checked. The remaining types
// have no detail.
void Reader::ReadTypeDetail(MemberType& t, const char* what) {
    switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            t.primitive = ReadPrimitiveType(what);
            break;
        case BinaryType::SystemClass:
            t.className = Str(what);
            break;
        case BinaryType::Class:
            t.className = Str(what);
            CheckLibrary(I32(what));
            break;
        default:
            break;
    }
}

// Reads an object-defining record whose type byte was just read. Returns false for any other
// record type.
bool Reader::ReadObjectRecord(uint8_t t, size_t at) {
    switch (static_cast<RecordType>(t)) {
        case RecordType::ClassWithId: {
            int32_t id = I32("a class record");
            int32_t metaId = I32("a class record");
            Object* earlier = Find(metaId);
            if (!earlier || earlier->kind != Object::kClass)
                FailAt(at, "class record refers to object " + std::to_string(metaId) +
                               ", which is not an earlier class record");
            // The index is copied out before Register, which may move objects_ and leave the
            // pointer earlier dangling.
            uint32_t meta = earlier->meta;
            BeginClass(Register(id, Object::kClass), meta);
            // ReadValueRecord makes a reference out of lastId_ right after this call, so each
            // object record has to set it before returning true.
            lastId_ = id;
            return true;
        }
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
            auto type = static_cast<RecordType>(t);
            ClassMeta meta;
            int32_t id = ReadClassInfo(meta);
            if (type == RecordType::SystemClassWithMembersAndTypes ||
                type == RecordType::ClassWithMembersAndTypes)
                ReadMemberTypes(meta);
            // The library id stands after the member types in the record, so it can only be read
            // now. System classes have none.
            if (type == RecordType::ClassWithMembers ||
                type == RecordType::ClassWithMembersAndTypes)
                CheckLibrary(I32("a class record"));
            // Each full class record adds its own description, which later ClassWithId records
            // reach through the object that carried it.
            metas_.push_back(meta);
            BeginClass(Register(id, Object::kClass), static_cast<uint32_t>(metas_.size() - 1));
            lastId_ = id;
            return true;
        }
        case RecordType::BinaryObjectString: {
            int32_t id = I32("a text record");
            std::string_view text = Str("a text record");
            objects_[Register(id, Object::kString)].text = text;
            lastId_ = id;
            return true;
        }
        case RecordType::BinaryArray: {
            int32_t id = I32("an array record");
            uint8_t shape = U8("an array record");
            // Shape 0 is a plain one-dimensional array; shape 3 adds a lower bound, which is
            // accepted only when it is 0.
            if (shape != 0 && shape != 3)
                FailAt(at, "unsupported array shape " + std::to_string(shape) +
                               " (only single-dimensional arrays)");
            int32_t rank = I32("an array record");
            if (rank != 1) FailAt(at, "unsupported array rank " + std::to_string(rank));
            int32_t length = Count("an array record");
            if (shape == 3 && I32("an array record") != 0)
                FailAt(at, "unsupported array lower bound");
            MemberType element;
            uint8_t binary = U8("an array record");
            if (binary > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                FailAt(pos_, "unknown array element type " + std::to_string(binary));
            element.binaryType = static_cast<BinaryType>(binary);
            ReadTypeDetail(element, "an array record");
            // Primitive elements follow as raw numbers and are read at once, while other elements
            // are records of their own and are left to Step.
            if (element.binaryType == BinaryType::Primitive) {
                ReadIntArray(id, length, element.primitive);
            } else {
                uint32_t o = Register(id, Object::kRefArray);
                // The length may be far larger than the bytes left, because one short record can
                // stand for many nulls. It is only noted here; no room is made for it.
                objects_[o].length = length;
                // OpenObjectList compares this class name with the wanted one. It is empty for
                // element types that carry no name.
                objects_[o].text = element.className;
                // An empty array has no slots to read, so no frame is opened for it.
                if (length > 0) PushFrame(o);
            }
            lastId_ = id;
            return true;
        }
        case RecordType::ArraySinglePrimitive: {
            int32_t id = I32("an array record");
            int32_t length = Count("an array record");
            ReadIntArray(id, length, ReadPrimitiveType("an array record"));
            lastId_ = id;
            return true;
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            int32_t id = I32("an array record");
            int32_t length = Count("an array record");
            // These records do not name an element class, so the array's text stays empty and
            // OpenObjectList has nothing to compare.
            uint32_t o = Register(id, Object::kRefArray);
            objects_[o].length = length;
            if (length > 0) PushFrame(o);
            lastId_ = id;
            return true;
        }
        default:
            return false;
    }
}

// Reserves one run of values for the object and opens a frame for Step to fill it. The run is
// claimed before any nested object is read, so an object's values stay side by side even when its
// members bring objects of their own.
void Reader::BeginClass(uint32_t o, uint32_t meta) {
    uint32_t count = metas_[meta].memberCount;
    // Every member takes at least a byte, so a short file cannot make us hold many.
    Need(count, "a class record's members");
    objects_[o].meta = meta;
    objects_[o].start = static_cast<uint32_t>(values_.size());
    objects_[o].length = static_cast<int32_t>(count);
    values_.resize(values_.size() + count);
    if (count > 0) PushFrame(o);
}

// Numbers are decoded straight into ints_ and need no frame. Int32 is the one element type
// supported.
void Reader::ReadIntArray(int32_t id, int32_t length, PrimitiveType primitive) {
    if (primitive != PrimitiveType::Int32)
        FailAt(pos_, "unsupported array of primitive type " +
                         std::to_string(static_cast<int>(primitive)));
    // Four bytes for each number must be present before the table grows, so a false length cannot
    // claim memory.
    Need(static_cast<size_t>(length) * 4, "an array of numbers");
    uint32_t o = Register(id, Object::kIntArray);
    objects_[o].start = static_cast<uint32_t>(ints_.size());
    objects_[o].length = length;
    ints_.resize(ints_.size() + static_cast<size_t>(length));
    int32_t* out = ints_.data() + objects_[o].start;
    for (int32_t i = 0; i < length; ++i) out[i] = I32("an array of numbers");
}

// One member value or array slot. Runs of nulls are only allowed in arrays; `nulls` gets their
// count.
Value Reader::ReadValueRecord(int32_t* nulls) {
    // Loops only because library records may stand in front of the value they serve; every other
    // record returns or fails.
    for (;;) {
        size_t at = pos_;
        uint8_t t = U8("a value");
        switch (static_cast<RecordType>(t)) {
            case RecordType::BinaryLibrary:
                ReadLibrary();
                continue;
            case RecordType::ObjectNull:
                return {};
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // A class member is a single value, so its caller passes no counter and a run is
                // refused.
                if (!nulls) FailAt(at, "unexpected run of nulls outside an array");
                int32_t n = t == Code(RecordType::ObjectNullMultiple256) ? U8("a run of nulls")
                                                                         : I32("a run of nulls");
                // A run of 0 would leave the counter as if no run had been read, and Step would
                // count the record as one null.
                if (n <= 0) FailAt(at, "empty or negative run of nulls");
                *nulls = n;
                return {};
            }
            case RecordType::MemberReference: {
                Value v;
                v.kind = Value::kRef;
                v.ref = I32("an object reference");
                return v;
            }
            case RecordType::MemberPrimitiveTyped:
                // The value brings its own type byte, unlike members whose types the class record
                // listed.
                return ReadPrimitive(ReadPrimitiveType("a value"));
            default: {
                if (!ReadObjectRecord(t, at)) FailAt(at, UnexpectedRecord(t, "inside an object"));
                Value v;
                v.kind = Value::kRef;
                // An object written in place becomes a reference to its own id, so the second pass
                // treats it the same as one defined elsewhere.
                v.ref = lastId_;
                return v;
            }
        }
    }
}

// Reads on in the innermost open object. Its primitive members and its null or reference slots
// are read here in one go; a value that is a record of its own may open a nested object, which
// is then read before the rest of this one. The tables may grow while a value is read, so
// nothing holds on to their elements across that.
void Reader::Step() {
    // The frame's index and the object's index are kept, not references, as both tables can move
    // while a value is read.
    const size_t frame = stack_.size() - 1;
    const uint32_t o = stack_[frame].object;
    int32_t slot = stack_[frame].next;
    if (objects_[o].kind == Object::kClass) {
        const uint32_t meta = objects_[o].meta;
        const auto count = static_cast<int32_t>(metas_[meta].memberCount);
        // Primitive members (most of a record) are read in this loop without touching any
        // table but the object's values; a value record may grow every table, so the pointers
        // are taken again after one.
        for (;;) {
            const ClassMeta& m = metas_[meta];
            // A class record without member types gives no plan, and each of its members is then
            // read as a value record.
            const MemberType* types = m.typed ? types_.data() + m.typesStart : nullptr;
            Value* values = values_.data() + objects_[o].start;
            while (slot < count) {
                // A size other than 0 marks a primitive that stands in the stream as bare bytes,
                // with no record type before it.
                if (types && types[slot].bytes != 0) {
                    values[slot] = ReadPrimitiveBytes(types[slot].primitive, types[slot].bytes);
                    ++slot;
                    continue;
                }
                if (types && types[slot].binaryType == BinaryType::Primitive) [[unlikely]]
                    ReadPrimitive(types[slot].primitive);  // a type we do not read: fails
                // References and nulls open nothing, so they stay in this loop too.
                if (!ReadLink(values[slot])) break;
                ++slot;
            }
            // The inner loop ends either with all members read or at a value that needs
            // ReadValueRecord; only the second case goes on.
            if (slot == count) break;
            // The depth before the read shows afterwards whether the value opened a frame. Texts,
            // number arrays and empty objects open none, and this object then simply continues.
            size_t depth = stack_.size();
            Value v = ReadValueRecord(nullptr);
            // The slot is looked up again through values_ because the read may have moved the
            // table.
            values_[objects_[o].start + static_cast<uint32_t>(slot)] = v;
            ++slot;
            if (stack_.size() != depth) {
                // The position after the nested object is saved, so that a later Step resumes here
                // once the inner frame is gone. The reference to the nested object is already
                // stored.
                stack_[frame].next = slot;
                return;
            }
        }
        stack_.pop_back();
        return;
    }
    const int32_t length = objects_[o].length;
    while (slot < length) {
        size_t depth = stack_.size();
        int32_t nulls = 0;
        Value v;
        // An array slot may also be a run of nulls, which ReadLink leaves to ReadValueRecord with
        // a counter.
        if (!ReadLink(v)) v = ReadValueRecord(&nulls);
        if (nulls > 0) {
            // Compared with the slots left, so that slot + nulls cannot overflow. In an array of 4
            // with one entry read, a run of 3 fits and brings slot to 4.
            if (nulls > length - slot) FailAt(pos_, "run of nulls goes past the end of an array");
            slot += nulls;
            // Nulls are not stored; a gap between slot indices stands for them, and so a long run
            // costs no memory.
            continue;
        }
        if (v.kind != Value::kNull) {
            // Nested records may have added slots of their own, so each array links its own.
            auto s = static_cast<uint32_t>(slots_.size());
            slots_.push_back({slot, v, kNoSlot});
            Object& array = objects_[o];
            // Appends to the array's chain of slots. Because slots are read in rising order, the
            // chain is sorted by index, which Element relies on.
            if (array.lastSlot == kNoSlot)
                array.firstSlot = s;
            else
                slots_[array.lastSlot].next = s;
            array.lastSlot = s;
        }
        ++slot;
        // As for classes, an entry that opened an object is read to its end before the array's
        // next slot.
        if (stack_.size() != depth) {
            stack_[frame].next = slot;
            return;
        }
    }
    stack_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// The walk: the caller's records out of the objects, checking every type.

void Reader::Fail(const std::string& what) const {
    // Builds the path from the parts pushed so far: a name, index 2 and a second name give
    // "first[2].second". The path holds at most kPathParts parts, so deeper ones are left out of
    // the message.
    std::string p;
    for (size_t k = 0; k < std::min(depth_, kPathParts); ++k) {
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
    throw Error{p + ": " + what};
}

// Covers the ids that Register kept out of the flat table; null means that no such object was
// read.
Reader::Object* Reader::FindOther(int32_t id) {
    auto it = otherIds_.find(id);
    return it == otherIds_.end() ? nullptr : &objects_[it->second];
}

// A missing object and one that is still open fail alike in the caller, and the pointer tells
// which message fits.
void Reader::FailGet(int32_t id, const Object* o) const {
    if (!o) Fail("reference to object " + std::to_string(id) + ", which is not in the file");
    Fail("object " + std::to_string(id) + " refers back to itself");
}

// One object may be referenced many times and is charged on each visit, which bounds the total
// work and output. With no limit given, a 1000-byte file has 1000 * 4 + 1024 = 5024 units. The
// comparison comes first because the unsigned subtraction would wrap.
void Reader::Spend(size_t n) {
    if (n > budget_) Fail("the stream expands to far more data than the file holds");
    budget_ -= n;
}

// Checks the class and marks the object as open; each call needs its Close, or the object keeps
// counting as open. The returned spans point into tables that only the first pass fills, so they
// stay good while nested objects are walked.
Reader::ClassObject Reader::OpenClass(int32_t id, std::string_view expected, const char* what) {
    Object& o = Get(id);
    if (o.kind != Object::kClass)
        Fail(std::string("expected ") + what + ", found an array or text");
    ClassMeta& meta = metas_[o.meta];
    // Objects of one class share its description, so its name is compared once.
    if (meta.checkedAs != expected.data()) {
        if (meta.name != expected)
            Fail(std::string("expected ") + what + " (" + std::string(expected) + "), found " +
                 std::string(meta.name));
        meta.checkedAs = expected.data();
    }
    o.state = 1;
    return {static_cast<uint32_t>(&o - objects_.data()),
            {names_.data() + meta.membersStart, meta.memberCount},
            {values_.data() + o.start, static_cast<size_t>(o.length)}};
}

// State 2 ends the open state, so a second reference to the same object is not taken for a cycle.
void Reader::Close(const ClassObject& o) {
    objects_[o.object].state = 2;
}

// Finds the index of a member that is not in its usual place. With fields A, B and a file that has
// B first, position 0 does not match and the search gives 1. A name in otherNames counts as the
// field at the same index, so a file with both spellings of one field fails as a duplicate.
size_t Reader::MatchMemberElsewhere(std::string_view name, size_t position,
                                    std::span<const std::string_view> names,
                                    std::span<const std::string_view> otherNames, uint64_t& seen,
                                    const char* unknown) const {
    size_t field = names.size();
    if (position < names.size() && names[position] == name) {
        field = position;
    } else {
        for (size_t k = 0; k < names.size() && field == names.size(); ++k)
            if (names[k] == name || (k < otherNames.size() && otherNames[k] == name)) field = k;
    }
    if (field == names.size()) Fail(unknown);
    // One bit per field limits names to 64 entries; a shift by more would be undefined.
    if (seen & (uint64_t{1} << field)) Fail("member appears twice");
    seen |= uint64_t{1} << field;
    return field;
}

void Reader::FailExpected(const char* what) const {
    Fail(std::string("expected ") + what);
}

// Gives, for each member in file order, the index of its field in names. Wanted names that the
// file lacks do not appear, so callers must check for those they need. The span points into
// fields_ and may dangle after a call that maps another class.
std::span<const uint8_t> Reader::MemberFields(const ClassObject& o,
                                              std::span<const std::string_view> names,
                                              std::span<const std::string_view> otherNames,
                                              const char* unknown) {
    ClassMeta& meta = metas_[objects_[o.object].meta];
    // The mapping is remembered per class and for one name list at a time, told apart by its
    // address. Objects of the same class then skip the matching.
    if (meta.fieldsFor == names.data())
        return {fields_.data() + meta.fieldsStart, o.members.size()};
    auto start = static_cast<uint32_t>(fields_.size());
    fields_.resize(fields_.size() + o.members.size());
    uint8_t* fields = fields_.data() + start;
    uint64_t seen = 0;
    for (size_t i = 0; i < o.members.size(); ++i) {
        // The usual order needs no search; only a search can fail, and it names the member.
        if (i < names.size() && !(seen >> i & 1) && SameText(names[i], o.members[i])) {
            seen |= uint64_t{1} << i;
            fields[i] = static_cast<uint8_t>(i);
            continue;
        }
        PushMember(o.members[i]);
        fields[i] = static_cast<uint8_t>(
            MatchMemberElsewhere(o.members[i], i, names, otherNames, seen, unknown));
        Pop();
    }
    meta.fieldsFor = names.data();
    meta.fieldsStart = start;
    return {fields_.data() + start, o.members.size()};
}

// Splits the 64 bits into ticks and kind. The mask leaves ticks that cannot be negative, so only
// the upper bound is tested. Bits of 1 << 62 with no ticks give tick 0 in UTC.
engine::DateTime Reader::DateTime(const Value& v) {
    uint64_t bits = Primitive(v, PrimitiveType::DateTime, "a DateTime").bits;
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

// Null gives nullopt and an empty text an empty view. The first pass made texts written in place
// into references, so a reference is the one other form accepted. The view points into the input.
std::optional<std::string_view> Reader::String(const Value& v) {
    if (v.kind == Value::kNull) return std::nullopt;
    if (v.kind != Value::kRef) Fail("expected text or null");
    Object& o = Get(v.ref);
    if (o.kind != Object::kString) Fail("expected text");
    // The encoding is checked when the text is asked for, since the first pass stores it as raw
    // bytes.
    if (!ValidUtf8(o.text)) Fail("text is not valid UTF-8");
    Spend(o.text.size() + kTextCost);
    return o.text;
}

// Lists of one type share one class description, so its name is parsed once.
Reader::ListTypeCache& Reader::ListType(uint32_t meta) {
    // A negative index means the name has not been parsed yet. A failed parse is cached too, with
    // ok false, and OpenList turns it into an error.
    int32_t& known = metas_[meta].listType;
    if (known >= 0) return listTypes_[static_cast<size_t>(known)];
    ListTypeCache c{meta, false, {}, {}, nullptr};
    c.ok = ParseListType(metas_[meta].name, c.element, c.assembly);
    known = static_cast<int32_t>(listTypes_.size());
    // The reference may dangle once another list type is added, so it should not be kept across a
    // further call.
    return listTypes_.emplace_back(c);
}

// Opens a list object and checks its element type; gives its _items value and _size.
Reader::Object& Reader::OpenList(const Value& v, std::string_view element, bool systemElement,
                                 const Value*& items, int32_t& size) {
    if (v.kind != Value::kRef) Fail("expected a list or null");
    Object& o = Get(v.ref);
    if (o.kind != Object::kClass) Fail("expected a list, found an array or text");
    ListTypeCache& type = ListType(o.meta);
    // The checks below run once for each list type and wanted element; as in OpenClass, the
    // address of the name decides, so it should be a lasting constant.
    if (type.checkedAs != element.data()) {
        if (!type.ok) Fail("expected a list, found " + std::string(metas_[o.meta].name));
        if (type.element != element)
            Fail("expected a list of " + std::string(element) + ", found a list of " +
                 std::string(type.element));
        // Only system elements have their library checked; for other classes the element's full
        // name alone decides.
        if (systemElement && !SystemAssembly(type.assembly))
            Fail("list element type from unknown library " + std::string(type.assembly));
        type.checkedAs = element.data();
    }
    // The list stays open after this returns, and the calling method is responsible for its state.
    o.state = 1;
    items = nullptr;
    const Value* sizeValue = nullptr;
    const ClassMeta& meta = metas_[o.meta];
    ClassObject list{static_cast<uint32_t>(&o - objects_.data()),
                     {names_.data() + meta.membersStart, meta.memberCount},
                     {values_.data() + o.start, static_cast<size_t>(o.length)}};
    auto fields = MemberFields(list, kListMembers, {}, "unknown list member");
    for (size_t i = 0; i < fields.size(); ++i) {
        // Field 0 is the items array and field 1 the size. Their order in the file does not
        // matter, as both are only noted here.
        if (fields[i] == 0) {
            items = &list.values[i];
        } else if (fields[i] == 1) {
            sizeValue = &list.values[i];
        } else {
            PushMember(list.members[i]);
            // Further known members carry nothing the result needs, but they still have to be
            // Int32 values.
            Int32(list.values[i]);
            Pop();
        }
    }
    if (!items || !sizeValue) Fail("list without _items or _size");
    size = Int32(*sizeValue);
    if (items->kind != Value::kRef) Fail("list without an array of items");
    return o;
}

std::optional<std::span<const int32_t>> Reader::Int32List(const Value& v) {
    if (v.kind == Value::kNull) return std::nullopt;
    const Value* items = nullptr;
    int32_t size = 0;
    Object& list = OpenList(v, "System.Int32", true, items, size);
    Object& array = Get(items->ref);
    if (array.kind != Object::kIntArray) Fail("expected an array of Int32 items");
    // The array is often longer than the list, because it holds the list's spare capacity: an
    // array of 4 with a size of 3 gives the first three numbers.
    if (size < 0 || size > array.length)
        Fail("list size " + std::to_string(size) + " does not fit its array");
    Spend(kListCost + kIntCost * static_cast<size_t>(size));
    // Numbers cannot refer to other objects, so the list is closed here and the caller has nothing
    // to close.
    list.state = 2;
    return std::span<const int32_t>(ints_.data() + array.start, static_cast<size_t>(size));
}

// Opens the list and its array and returns a cursor for Element. Both stay open while the entries
// are walked, so the caller ends with Close. Null gives nullopt, and an empty list gives a cursor
// with size 0.
std::optional<Reader::ObjectList> Reader::OpenObjectList(const Value& v, std::string_view element) {
    if (v.kind == Value::kNull) return std::nullopt;
    const Value* items = nullptr;
    int32_t size = 0;
    Object& list = OpenList(v, element, false, items, size);
    Object& array = Get(items->ref);
    if (array.kind != Object::kRefArray) Fail("expected an array of references");
    if (!array.text.empty() && array.text != element)
        Fail("expected an array of " + std::string(element) + ", found an array of " +
             std::string(array.text));
    if (size < 0 || size > array.length)
        Fail("list size " + std::to_string(size) + " does not fit its array");
    array.state = 1;
    // The whole list is charged before an entry is read. A size made up of a cheap run of nulls is
    // thus refused before the caller makes room for it.
    Spend(kListCost + kRecordCost * static_cast<size_t>(size));
    return ObjectList{static_cast<uint32_t>(&list - objects_.data()),
                      static_cast<uint32_t>(&array - objects_.data()), size, array.firstSlot};
}

// Returns the id of one entry and moves the cursor, so indices must be asked for in order from 0,
// each once. With slots stored at 0 and 2, asking for 1 finds index 2 and fails as null. Nulls in
// the spare capacity past size do no harm, as nobody asks for them.
int32_t Reader::Element(ObjectList& list, int32_t index, std::string_view element) {
    // Slots are kept in order, so element `index` is the next one or it is null.
    if (list.next == kNoSlot || slots_[list.next].index != index) Fail("null entry in the list");
    const Slot& slot = slots_[list.next];
    list.next = slot.next;
    if (slot.value.kind != Value::kRef) Fail("expected a " + std::string(element));
    return slot.value.ref;
}

// Ends the open state of both objects, so the same list may be reached again through another
// reference.
void Reader::Close(const ObjectList& list) {
    objects_[list.array].state = 2;
    objects_[list.list].state = 2;
}

}  // namespace game::nrbf
