// The record writer on its own, against streams built by hand.
#include "game/profile/NrbfWriter.h"

#include <gtest/gtest.h>

#include "game/profile/ProfileTestSupport.h"

namespace {

using game::nrbf::BinaryType;
using game::nrbf::ClassLayout;
using game::nrbf::PrimitiveType;
using game::nrbf::Writer;
using profiletest::Nrbf;

// Runs `write` on a fresh writer and returns its bytes.
template <class F>
std::vector<uint8_t> Written(F write) {
    // Nothing is added around what `write` puts out, no header and no end record, so a test can
    // check a fragment. Finish has to run before out is read.
    std::vector<uint8_t> out;
    Writer w(out);
    write(w);
    w.Finish();
    return out;
}

// The names and the types below run in parallel, and a caller must write its values in the same
// order: value, label, items. The layout is static, so each call returns the same object.
const ClassLayout& NodeLayout() {
    static const ClassLayout layout{
        "Node",
        2,
        {"value", "label", "items"},
        {{BinaryType::Primitive, PrimitiveType::Int32, {}, 0},
         {BinaryType::String, PrimitiveType::None, {}, 0},
         {BinaryType::SystemClass, PrimitiveType::None, game::nrbf::Int32ListLayout().name, 0}}};
    return layout;
}

// Has the form of a deferred write: the object comes as an untyped pointer, which must be to a
// vector<int32_t>. The array is as long as the list's capacity, so 3 items take 4 slots.
void WriteArray(Writer& w, const void* object, int32_t id) {
    const auto& v = *static_cast<const std::vector<int32_t>*>(object);
    w.Int32Array(id, v, game::nrbf::ListCapacity(v.size()));
}

// Passes the same pointer on to WriteArray, which writes the items later under an id of their own.
// The 5 is the list's _version, not that id.
void WriteList(Writer& w, const void* object, int32_t id) {
    const auto& v = *static_cast<const std::vector<int32_t>*>(object);
    w.List(id, game::nrbf::Int32ListLayout(), static_cast<int32_t>(v.size()), 5, &WriteArray,
           object);
}

TEST(NrbfWriter, WritesAGraphInTheSerializersOrder) {
    const std::vector<int32_t> items{1, 2, 3};
    auto bytes = Written([&](Writer& w) {
        // Ids are given out in the order they are asked for: root 1, library 2, label 3, list 4.
        // Defer returns the 4 at once, but the list is written in Drain, where its array gets 5.
        // So items must live until Drain is done.
        int32_t root = w.NewId();
        int32_t library = w.NewId();
        w.Header(root);
        w.Library(library, "Lib");
        w.BeginClass(root, NodeLayout());
        w.Int32(7);
        w.String(w.NewId(), "seven");
        w.Reference(w.Defer(&WriteList, &items));
        w.Drain();
        w.End();
    });
    Nrbf expected;
    expected.Header(1)
        .Library(2, "Lib")
        .Class(1, "Node",
               {Nrbf::Prim("value", Nrbf::kInt32), Nrbf::Text("label"),
                Nrbf::Sys("items", Nrbf::kIntList)})
        .I32(7)
        .String(3, "seven")
        .Ref(4)
        // The list: a system class whose items are an Int32 array as long as its capacity.
        .U8(0x04)
        .I32(4)
        .Str(Nrbf::kIntList)
        .I32(3)
        .Str("_items")
        .Str("_size")
        .Str("_version")
        .U8(7)
        .U8(0)
        .U8(0)
        .U8(Nrbf::kInt32)
        .U8(Nrbf::kInt32)
        .U8(Nrbf::kInt32)
        .Ref(5)
        .I32(3)
        .I32(5)
        .IntArray(5, {1, 2, 3, 0})
        .End();
    EXPECT_EQ(bytes, expected.b);
}

TEST(NrbfWriter, DescribesAClassOnceAndPointsBackToIt) {
    auto bytes = Written([](Writer& w) {
        // The ids are chosen by hand and no member values are written, so the second record is the
        // very end of the output and can be compared from the back. It must be the short form that
        // names object 3 for its layout.
        w.BeginClass(3, NodeLayout());
        w.BeginClass(9, NodeLayout());
    });
    Nrbf second;
    second.ClassWithId(9, 3);
    // Keeps the backward comparison below from running past the start of bytes.
    ASSERT_GT(bytes.size(), second.b.size());
    EXPECT_EQ(bytes[0], 0x05);
    EXPECT_TRUE(std::equal(second.b.rbegin(), second.b.rend(), bytes.rbegin()));
}

// The item writers in the test below capture nothing, so they note their calls here. They write no
// array at all, which leaves the lists' references as the ones to count.
std::vector<std::pair<char, int32_t>> arraysWritten;

TEST(NrbfWriter, EmptyListsShareOneArrayPerItemWriter) {
    arraysWritten.clear();
    const std::vector<int32_t> none;
    Writer::WriteFn ints = [](Writer&, const void*, int32_t id) {
        arraysWritten.emplace_back('i', id);
    };
    Writer::WriteFn cars = [](Writer&, const void*, int32_t id) {
        arraysWritten.emplace_back('c', id);
    };
    auto bytes = Written([&](Writer& w) {
        // The first list takes id 1 and its array 2. The second list, 3, shares that array, the
        // cars list 4 gets array 5, and lists 6 and 7 add no new arrays.
        for (auto items : {ints, ints, cars, ints, cars})
            w.List(w.NewId(), game::nrbf::Int32ListLayout(), 0, 0, items, &none);
        w.Drain();
    });
    // One array per kind of item, each written once; every list refers to its kind's.
    ASSERT_EQ(arraysWritten, (std::vector<std::pair<char, int32_t>>{{'i', 2}, {'c', 5}}));
    // Counts the places where the bytes of a reference to `id` occur. The step after a match moves
    // on by one byte, so the same place is not found again.
    auto references = [&](int32_t id) {
        Nrbf ref;
        ref.Ref(id);
        int n = 0;
        for (auto it = bytes.begin();
             (it = std::search(it, bytes.end(), ref.b.begin(), ref.b.end())) != bytes.end(); ++it)
            ++n;
        return n;
    };
    EXPECT_EQ(references(2), 3);
    EXPECT_EQ(references(5), 2);
}

TEST(NrbfWriter, WritesEachLengthInItsShortestForm) {
    struct Case {
        int32_t nulls;
        std::vector<uint8_t> bytes;
    };
    // One null has a record of its own, up to 255 take a one-byte count, and from 256 on the count
    // is four bytes, lowest first: 70000 is 0x00011170, so 70 11 01 00. No nulls must write
    // nothing.
    for (const auto& c : std::vector<Case>{{0, {}},
                                           {1, {0x0A}},
                                           {2, {0x0D, 2}},
                                           {255, {0x0D, 255}},
                                           {256, {0x0E, 0, 1, 0, 0}},
                                           {70000, {0x0E, 0x70, 0x11, 1, 0}}}) {
        SCOPED_TRACE(c.nulls);
        EXPECT_EQ(Written([&](Writer& w) { w.Nulls(c.nulls); }), c.bytes);
    }
    struct Text {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // The length is written seven bits at a time, lowest first, with the top bit set on each byte
    // but the last. 127 fits in one byte, 128 becomes 80 01, and 16384 is the first to need three.
    for (const auto& c : std::vector<Text>{{0, {0}},
                                           {127, {0x7F}},
                                           {128, {0x80, 0x01}},
                                           {16383, {0xFF, 0x7F}},
                                           {16384, {0x80, 0x80, 0x01}}}) {
        SCOPED_TRACE(c.length);
        auto bytes = Written([&](Writer& w) { w.String(1, std::string(c.length, 'x')); });
        // The 5 is the record code and the four-byte id ahead of the length.
        ASSERT_EQ(bytes.size(), 5 + c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin() + 5));
    }
}

TEST(NrbfWriter, ListCapacityGrowsLikeTheRuntimesList) {
    // The first item makes room for 4, and after that the capacity doubles until the count fits: 5
    // gives 8, 9 gives 16. An exact fit, as with 4 or 16, does not grow.
    std::vector<std::pair<size_t, int32_t>> cases = {{0, 0},  {1, 4},   {4, 4},     {5, 8},
                                                     {9, 16}, {16, 16}, {513, 1024}};
    for (auto [count, capacity] : cases) EXPECT_EQ(game::nrbf::ListCapacity(count), capacity);
}

TEST(NrbfWriter, GrowsPastItsFirstBuffer) {
    std::string big(100000, 'y');
    auto bytes = Written([&](Writer& w) {
        w.String(1, big);
        w.End();
    });
    // Code, id, a three-byte length (100000 lies above 16383), the text, and the end record. The
    // text therefore starts at byte 8 and stops one byte before the end.
    ASSERT_EQ(bytes.size(), 1 + 4 + 3 + big.size() + 1);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end() - 1), big);
    EXPECT_EQ(bytes.back(), 0x0B);
}

}  // namespace
