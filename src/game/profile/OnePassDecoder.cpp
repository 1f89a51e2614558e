#include "game/profile/OnePassDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory_resource>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/profile/NrbfReader.h"

namespace game {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

constexpr uint8_t Code(RecordType t) {
    return static_cast<uint8_t>(t);
}

// Thrown inside the pass for any input it does not take; it never leaves this file.
struct Declined {};

[[noreturn, gnu::cold, gnu::noinline]] void Decline() {
    throw Declined{};
}

void Expect(bool ok) {
    if (!ok) [[unlikely]]
        Decline();
}

// How a member is typed in the usual layout.
struct MemberType {
    BinaryType binary;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
};

constexpr MemberType TypeIn(const bool*) {
    return {BinaryType::Primitive, PrimitiveType::Boolean};
}
constexpr MemberType TypeIn(const int32_t*) {
    return {BinaryType::Primitive, PrimitiveType::Int32};
}
constexpr MemberType TypeIn(const float*) {
    return {BinaryType::Primitive, PrimitiveType::Single};
}
constexpr MemberType TypeIn(const engine::DateTime*) {
    return {BinaryType::Primitive, PrimitiveType::DateTime};
}
constexpr MemberType TypeIn(const Text*) {
    return {BinaryType::String};
}
template <class T>
constexpr MemberType TypeIn(const std::optional<std::vector<T>>*) {
    return {BinaryType::SystemClass};
}

// The class description an awaited object must have: a profile record's, or a list's.
struct Layout {
    std::string_view className;  // records; empty for lists, whose name is parsed
    std::string_view element;    // lists: the element type's name
    bool systemElement;          // lists: whether that type is the system library's
    std::span<const MemberType> types;
    // What follows the name, up to the types' details: the member count, the member names and
    // their binary types, as a writer spells them.
    std::span<const uint8_t> description;
};

constexpr size_t TextBytes(std::string_view s) {
    size_t bytes = 1;
    for (size_t n = s.size(); n >= 0x80; n >>= 7) ++bytes;
    return bytes + s.size();
}

// The description bytes of a shape (its kMembers and kTypes), made at compile time so that a
// class description is checked with one comparison.
template <class Shape>
struct Description {
    static constexpr size_t kSize = [] {
        size_t n = 4 + std::size(Shape::kTypes);
        for (std::string_view m : Shape::kMembers) n += TextBytes(m);
        return n;
    }();
    static constexpr std::array<uint8_t, kSize> kBytes = [] {
        std::array<uint8_t, kSize> a{};
        size_t at = 0;
        auto count = static_cast<uint32_t>(std::size(Shape::kMembers));
        for (int i = 0; i < 4; ++i) a[at++] = static_cast<uint8_t>(count >> (8 * i));
        for (std::string_view m : Shape::kMembers) {
            size_t n = m.size();
            for (; n >= 0x80; n >>= 7) a[at++] = static_cast<uint8_t>(n | 0x80);
            a[at++] = static_cast<uint8_t>(n);
            for (char c : m) a[at++] = static_cast<uint8_t>(c);
        }
        for (MemberType t : Shape::kTypes) a[at++] = static_cast<uint8_t>(t.binary);
        return a;
    }();
};

template <class R>
struct RecordShape {
    static constexpr auto kMembers = schema::kFileNames<R>;
    static constexpr auto kTypes = std::apply(
        [](const auto&... m) {
            return std::array<MemberType, sizeof...(m)>{TypeIn(
                static_cast<const typename std::remove_cvref_t<decltype(m)>::Type*>(nullptr))...};
        },
        schema::Record<R>::kMembers);
};

template <class R>
struct RecordLayout {
    static constexpr Layout kLayout{schema::Record<R>::kClassName,
                                    {},
                                    false,
                                    RecordShape<R>::kTypes,
                                    Description<RecordShape<R>>::kBytes};
};

constexpr MemberType kCount{BinaryType::Primitive, PrimitiveType::Int32};

// Lists of T: T is int32_t for the lists of numbers, else a profile record.
template <class T>
struct ListShape {
    static constexpr auto kMembers = std::to_array(nrbf::kListMembers);
    static constexpr std::array<MemberType, 3> kTypes = {{{BinaryType::Class}, kCount, kCount}};
    static constexpr std::string_view kElement = schema::Record<T>::kClassName;
    static constexpr size_t kElementCost = nrbf::kRecordCost;
};

template <>
struct ListShape<int32_t> {
    static constexpr auto kMembers = std::to_array(nrbf::kListMembers);
    static constexpr std::array<MemberType, 3> kTypes = {
        {{BinaryType::PrimitiveArray, PrimitiveType::Int32}, kCount, kCount}};
    static constexpr std::string_view kElement = "System.Int32";
    static constexpr size_t kElementCost = nrbf::kIntCost;
};

template <class T>
struct ListLayout {
    static constexpr Layout kLayout{{},
                                    ListShape<T>::kElement,
                                    std::is_same_v<T, int32_t>,
                                    ListShape<T>::kTypes,
                                    Description<ListShape<T>>::kBytes};
};

// Whether `name` is the system generic list of the layout's element, as the checking reader
// parses list names. A profile record may come from any library; the check of the name's other
// half is the same as that parse for them.
bool IsListOf(std::string_view name, const Layout& layout) {
    constexpr std::string_view kPrefix = "System.Collections.Generic.List`1[[";
    if (!layout.systemElement) {
        const size_t comma = kPrefix.size() + layout.element.size();
        return name.size() >= comma + 3 && name.starts_with(kPrefix) &&
               name.substr(kPrefix.size(), layout.element.size()) == layout.element &&
               name[comma] == ',' && name.ends_with("]]");
    }
    std::string_view element, assembly;
    return nrbf::ParseListType(name, element, assembly) && element == layout.element &&
           nrbf::SystemAssembly(assembly);
}

class OnePass {
public:
    OnePass(std::span<const uint8_t> bytes, size_t limit) : b_(bytes), limit_(limit) {
        entries_.resize(std::min<size_t>(bytes.size() + 1, 64));
        waiters_.reserve(32);
        arrays_.reserve(16);
    }

    void Read(PlayerData& out) {
        Expect(U8() == Code(RecordType::SerializedStreamHeader));
        int32_t root = I32();
        I32();  // the header id, which readers do not use
        Expect(I32() == 1 && I32() == 0);
        Await(root, RecordReading<PlayerData>(), &out, 0);
        for (;;) {
            uint8_t t = U8();
            switch (static_cast<RecordType>(t)) {
                case RecordType::MessageEnd:
                    Expect(pos_ == b_.size() && awaited_ == 0);
                    return;
                case RecordType::BinaryLibrary:
                    Library();
                    break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    ClassObject(t);
                    break;
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::BinaryArray:
                    ArrayObject(t);
                    break;
                default:
                    Decline();
            }
        }
    }

private:
    struct Array;
    using ReadFn = void (OnePass::*)(uint32_t waiter);
    using ReadAgainFn = void (OnePass::*)(const Array& array, void* into, int32_t size);
    // What an awaited object must be and how it is read into place. Class objects have the
    // layout their description must match; arrays have none, and may be read again for a later
    // list that shares them.
    struct Reading {
        const Layout* layout;
        ReadFn read;
        ReadAgainFn readAgain = nullptr;
    };
    // An array that was read, for lists that refer to it after that.
    struct Array {
        const Reading* reading;
        size_t values;  // arrays of numbers: where their values are
        int32_t length;
    };
    // A member or slot that refers to an object still to come.
    struct Waiter {
        const Reading* reading;
        void* into;     // the member or element the object is read into
        int32_t size;   // arrays: the size of the list that refers to them
        uint32_t next;  // another waiter for the same object + 1, or 0
    };
    struct Entry {
        uint32_t waiter = 0;             // the first waiter + 1, or 0
        uint32_t array = 0;              // arrays that were read: their entry in arrays_ + 1
        const Layout* layout = nullptr;  // class objects that were read: their description

        bool Read() const { return array != 0 || layout != nullptr; }
    };
    // The layout of a text's entry, which no class object has.
    static constexpr Layout kText{};

    template <class R>
    static const Reading& RecordReading() {
        static constexpr Reading r{&RecordLayout<R>::kLayout, &OnePass::ReadRecord<R>};
        return r;
    }
    template <class T>
    static const Reading& ListReading() {
        static constexpr Reading r{&ListLayout<T>::kLayout, &OnePass::ReadList<T>};
        return r;
    }
    template <class T>
    static const Reading& ItemsReading() {
        static constexpr Reading r{nullptr, &OnePass::ReadItems<T>, &OnePass::ReadItemsAgain<T>};
        return r;
    }

    // --- Bytes. The checking reader takes the same forms, with the same limits.
    uint8_t U8() {
        Expect(pos_ < b_.size());
        return b_[pos_++];
    }
    uint32_t U32() {
        Expect(b_.size() - pos_ >= 4);
        const uint8_t* p = b_.data() + pos_;
        pos_ += 4;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int32_t Count() {
        int32_t n = I32();
        Expect(n >= 0);
        return n;
    }
    uint64_t U64() {
        uint64_t lo = U32();
        return lo | static_cast<uint64_t>(U32()) << 32;
    }
    std::string_view Str() {
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t byte = U8();
            Expect(shift < 28 || byte <= 0x07);
            len |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        Expect(b_.size() - pos_ >= len);
        std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_), len);
        pos_ += len;
        return s;
    }

    // --- Objects by id.
    Entry& EntryFor(int32_t id) {
        // Writers number objects from 1; the checking reader keeps other ids apart.
        Expect(id > 0 && static_cast<size_t>(id) <= b_.size());
        auto i = static_cast<size_t>(id);
        if (i >= entries_.size())
            entries_.resize(std::min(std::max(i + 1, entries_.size() * 2), b_.size() + 1));
        return entries_[i];
    }
    // A member or slot refers to object `id`, which must come later, or be an array that lists
    // share (new lists share one empty array). Any other object reached twice, or reached after
    // it was read, is for the checking reader.
    [[gnu::always_inline]] void Await(int32_t id, const Reading& reading, void* into,
                                      int32_t size) {
        Entry& e = EntryFor(id);
        if (e.Read()) {
            Expect(e.array != 0 && arrays_[e.array - 1].reading == &reading);
            (this->*reading.readAgain)(arrays_[e.array - 1], into, size);
            return;
        }
        if (e.waiter != 0)
            Expect(!reading.layout && waiters_[e.waiter - 1].reading == &reading);
        else
            ++awaited_;
        waiters_.push_back({&reading, into, size, e.waiter});
        e.waiter = static_cast<uint32_t>(waiters_.size());
    }
    // Object `id` is here: its first waiter. The caller marks it read (its layout or array)
    // before anything else can refer to it.
    uint32_t Take(int32_t id) {
        Expect(id > 0 && static_cast<size_t>(id) < entries_.size());
        Entry& e = entries_[id];
        Expect(e.waiter != 0 && !e.Read());
        --awaited_;
        return e.waiter - 1;
    }
    // Object `id` is read where it stands (text), so nothing may wait for it.
    void Define(int32_t id) {
        Entry& e = EntryFor(id);
        Expect(e.waiter == 0 && !e.Read());
        e.layout = &kText;
    }
    bool HasLibrary(int32_t id) const {
        return std::find(libraries_.begin(), libraries_.end(), id) != libraries_.end();
    }
    void Charge(size_t n) {
        spent_ += n;
        Expect(spent_ <= limit_);
    }

    // --- Records.
    void Library() {
        int32_t id = I32();
        Str();
        Expect(!HasLibrary(id));
        libraries_.push_back(id);
    }

    void ClassObject(uint8_t t) {
        int32_t id = I32();
        const uint32_t w = Take(id);
        const Reading& reading = *waiters_[w].reading;
        const Layout* layout = reading.layout;
        Expect(layout != nullptr);
        if (t == Code(RecordType::ClassWithId)) {
            int32_t described = I32();
            Expect(described > 0 && static_cast<size_t>(described) < entries_.size() &&
                   entries_[described].layout == layout);
        } else {
            Describe(*layout);
            if (t == Code(RecordType::ClassWithMembersAndTypes)) Expect(HasLibrary(I32()));
        }
        entries_[id].layout = layout;
        (this->*reading.read)(w);
    }

    // A class description, which must be `layout` exactly: its name, its members in order, and
    // their types.
    void Describe(const Layout& layout) {
        std::string_view name = Str();
        Expect(layout.className.empty() ? IsListOf(name, layout) : name == layout.className);
        const auto& description = layout.description;
        Expect(b_.size() - pos_ >= description.size() &&
               std::memcmp(b_.data() + pos_, description.data(), description.size()) == 0);
        pos_ += description.size();
        for (const MemberType& type : layout.types) {
            switch (type.binary) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    Expect(U8() == static_cast<uint8_t>(type.primitive));
                    break;
                case BinaryType::SystemClass:
                    Str();
                    break;
                case BinaryType::Class:
                    Str();
                    Expect(HasLibrary(I32()));
                    break;
                default:
                    break;
            }
        }
    }

    void ArrayObject(uint8_t t) {
        int32_t id = I32();
        arrayElement_ = {};
        if (t == Code(RecordType::BinaryArray)) {
            uint8_t shape = U8();
            Expect((shape == 0 || shape == 3) && I32() == 1);
            arrayLength_ = Count();
            if (shape == 3) Expect(I32() == 0);
            uint8_t binary = U8();
            arrayInts_ = binary == static_cast<uint8_t>(BinaryType::Primitive);
            if (arrayInts_) {
                Expect(U8() == static_cast<uint8_t>(PrimitiveType::Int32));
            } else {
                Expect(binary == static_cast<uint8_t>(BinaryType::Class));
                arrayElement_ = Str();
                Expect(HasLibrary(I32()));
            }
        } else {
            arrayLength_ = Count();
            arrayInts_ = t == Code(RecordType::ArraySinglePrimitive);
            if (arrayInts_) Expect(U8() == static_cast<uint8_t>(PrimitiveType::Int32));
        }
        uint32_t w = Take(id);
        const Reading& reading = *waiters_[w].reading;
        Expect(reading.layout == nullptr);
        arrays_.push_back({&reading, pos_, arrayLength_});
        entries_[id].array = static_cast<uint32_t>(arrays_.size());
        (this->*reading.read)(w);
    }

    // --- Values, into the schema's members.
    void Value(bool& v) { v = U8() != 0; }
    void Value(int32_t& v) { v = I32(); }
    void Value(float& v) { v = std::bit_cast<float>(U32()); }
    void Value(engine::DateTime& v) {
        uint64_t bits = U64();
        v.ticks = static_cast<int64_t>(bits & ((uint64_t{1} << 62) - 1));
        Expect(v.ticks <= engine::DateTime::kMaxTicks);
        // Kind 3 is the runtime's local time in an ambiguous daylight-saving hour.
        unsigned kind = static_cast<unsigned>(bits >> 62);
        v.kind = kind == 0   ? engine::DateKind::Unspecified
                 : kind == 1 ? engine::DateKind::Utc
                             : engine::DateKind::Local;
    }
    void Value(Text& v) {
        uint8_t t = U8();
        if (t == Code(RecordType::ObjectNull)) return;
        Expect(t == Code(RecordType::BinaryObjectString));
        Define(I32());
        std::string_view text = Str();
        Expect(nrbf::ValidUtf8(text));
        Charge(text.size() + nrbf::kTextCost);
        v.emplace(text);
    }
    template <class T>
    void Value(std::optional<std::vector<T>>& v) {
        uint8_t t = U8();
        if (t == Code(RecordType::ObjectNull)) return;
        Expect(t == Code(RecordType::MemberReference));
        Await(I32(), ListReading<T>(), &v, 0);
    }

    template <class R>
    void ReadRecord(uint32_t w) {
        R& record = *static_cast<R*>(waiters_[w].into);
        [&]<size_t... I>(std::index_sequence<I...>) {
            (Value(record.*std::get<I>(schema::Record<R>::kMembers).field), ...);
        }
        (std::make_index_sequence<schema::kMemberCount<R>>());
    }

    // A list's members: its items' array (still to come), _size and _version.
    template <class T>
    void ReadList(uint32_t w) {
        void* into = waiters_[w].into;
        Expect(U8() == Code(RecordType::MemberReference));
        int32_t items = I32();
        int32_t size = Count();
        I32();  // _version
        Charge(nrbf::kListCost + ListShape<T>::kElementCost * static_cast<size_t>(size));
        Await(items, ItemsReading<T>(), into, size);
    }

    // A list's items: the array's first `size` slots, for each list that waits for it. Every
    // list but one shares it empty.
    template <class T>
    void ReadItems(uint32_t first) {
        const int32_t length = arrayLength_;
        if constexpr (std::is_same_v<T, int32_t>) {
            Expect(arrayInts_ && (b_.size() - pos_) / 4 >= static_cast<size_t>(length));
            const size_t values = pos_;
            pos_ += 4 * static_cast<size_t>(length);
            for (uint32_t w = first + 1; w != 0; w = waiters_[w - 1].next) {
                const Waiter& waiter = waiters_[w - 1];
                FillNumbers(values, length, waiter.into, waiter.size);
            }
        } else {
            Expect(!arrayInts_ &&
                   (arrayElement_.empty() || arrayElement_ == schema::Record<T>::kClassName));
            std::vector<T>* filled = nullptr;
            int32_t size = 0;
            for (uint32_t w = first + 1; w != 0; w = waiters_[w - 1].next) {
                const Waiter& waiter = waiters_[w - 1];
                Expect(waiter.size <= length);
                auto& list = static_cast<List<T>*>(waiter.into)->emplace();
                if (waiter.size == 0) continue;
                Expect(filled == nullptr);
                filled = &list;
                size = waiter.size;
            }
            if (filled) filled->resize(static_cast<size_t>(size));
            for (int32_t i = 0; i < length;) {
                uint8_t t = U8();
                if (t == Code(RecordType::MemberReference)) {
                    Expect(i < size);
                    Await(I32(), RecordReading<T>(), &(*filled)[static_cast<size_t>(i)], 0);
                    ++i;
                } else if (t == Code(RecordType::ObjectNull)) {
                    Expect(i >= size);
                    ++i;
                } else {
                    Expect(t == Code(RecordType::ObjectNullMultiple256) ||
                           t == Code(RecordType::ObjectNullMultiple));
                    int32_t n = t == Code(RecordType::ObjectNullMultiple256) ? U8() : I32();
                    Expect(i >= size && n > 0 && n <= length - i);
                    i += n;
                }
            }
        }
    }

    template <class T>
    void ReadItemsAgain(const Array& array, void* into, int32_t size) {
        if constexpr (std::is_same_v<T, int32_t>) {
            FillNumbers(array.values, array.length, into, size);
        } else {
            // Records are not shared: only an empty list may come back to an array.
            Expect(size == 0);
            static_cast<List<T>*>(into)->emplace();
        }
    }

    // A list of numbers `into`, of its `size` first values of an array of `length` at `values`.
    void FillNumbers(size_t values, int32_t length, void* into, int32_t size) {
        Expect(size <= length);
        auto& list = static_cast<IntList*>(into)->emplace(static_cast<size_t>(size));
        const uint8_t* p = b_.data() + values;
        for (size_t i = 0; i < list.size(); ++i, p += 4)
            list[i] = static_cast<int32_t>(
                static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    }

    std::span<const uint8_t> b_;
    size_t pos_ = 0;
    const size_t limit_;
    size_t spent_ = 0;
    size_t awaited_ = 0;  // objects referred to and not yet read
    // The array being read.
    int32_t arrayLength_ = 0;
    bool arrayInts_ = false;
    std::string_view arrayElement_;

    // A typical profile's tables fit in here.
    static constexpr size_t kArenaBytes = 4096;
    alignas(std::max_align_t) std::byte arenaBytes_[kArenaBytes];
    std::pmr::monotonic_buffer_resource arena_{arenaBytes_, kArenaBytes};
    std::pmr::vector<Entry> entries_{&arena_};
    std::pmr::vector<Waiter> waiters_{&arena_};
    std::pmr::vector<Array> arrays_{&arena_};
    std::pmr::vector<int32_t> libraries_{&arena_};
};

}  // namespace

bool DecodeUsualProfile(std::span<const uint8_t> bytes, size_t limit, PlayerData& out) {
    try {
        OnePass(bytes, limit).Read(out);
        return true;
    } catch (const Declined&) {
        return false;
    }
}

}  // namespace game
