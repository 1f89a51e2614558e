/*
 * Checks the profile codec from both sides: profiles are encoded and decoded again, and byte
 * streams are decoded on their own. Round trips show that nothing is lost, while the file written
 * by Mono and the byte patterns fix the exact layout, which a round trip alone can't prove.
 * Streams built record by record with Nrbf then cover valid forms our encoder doesn't write, and
 * broken ones that must end in a particular message. Most tests start from MonoSample() or
 * TypicalProfile(), so a change to either reaches several of them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/core/HostileText.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileTestSupport.h"

namespace {

using namespace profiletest;
using game::DecodeProfile;
using game::EncodeProfile;

// A failed decode is recorded here, and the caller gets an empty profile to go on with. For the
// all-null case that fallback equals the input, so the check on ok() is what catches the failure
// there.
PlayerData RoundTrip(const PlayerData& p) {
    auto bytes = EncodeProfile(p);
    auto result = DecodeProfile(bytes);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.ok() ? *result.profile : PlayerData{};
}

// Starts below zero so that a negative number is among the items: n = 4 gives -3, 4, 11, 18.
std::vector<int32_t> Sequence(int n) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(i * 7 - 3);
    return v;
}

// Mixes cars with and without tuning options. Cars 0, 3, 6 and so on have none at all; the others
// get i % 6 of them, so car 4 has four and car 7 has one. The count is never zero for a list that
// is present, because a multiple of 6 is also a multiple of 3; empty lists have their own case.
std::vector<OwnedCar> Cars(int n) {
    std::vector<OwnedCar> v;
    for (int i = 0; i < n; ++i)
        v.push_back({i, i % 3 == 0 ? std::nullopt : std::optional(Sequence(i % 6)), i * 2,
                     0.5f * static_cast<float>(i)});
    return v;
}

TEST(ProfileCodec, RoundTripsEveryKindOfProfile) {
    struct Case {
        const char* name;
        PlayerData profile;
    };
    std::vector<Case> cases;
    cases.push_back({"all null and zero", PlayerData{}});
    cases.push_back({"first time", game::FirstTimeProfile()});
    {
        PlayerData p = game::FirstTimeProfile();
        game::FillMissingLists(p);
        cases.push_back({"first time with its lists", p});
    }
    cases.push_back({"mono sample", MonoSample()});
    cases.push_back({"typical", TypicalProfile()});
    {
        // A list that is present but empty must not come back as a missing one, so every list is
        // set here, in contrast to the first case, where none is.
        PlayerData p;
        p.IdUnlockedCars = p.RewardedForID = p.OwnedLevels = std::vector<int32_t>{};
        p.OwnedCars = std::vector<OwnedCar>{};
        p.OwnedHouses = std::vector<HomeHouses>{};
        p.cooldownCars = std::vector<CooldownCar>{};
        cases.push_back({"every list empty (one shared empty array per type)", p});
    }
    // List sizes around each capacity step, so the unused tail takes each of its forms: none,
    // one null, a short run and a long run of nulls.
    for (int n : {1, 3, 4, 5, 8, 9, 17, 513}) {
        // The runtime's lists grow to 4, 8, 16 and so on. Size 4 leaves no free slot, 3 leaves
        // one, 5 leaves three, and 513 in a capacity of 1024 leaves 511, more than the 255 that
        // the short form of a null run can count.
        PlayerData p;
        p.IdUnlockedCars = Sequence(n);
        p.OwnedCars = Cars(n);
        p.OwnedHouses =
            std::vector<HomeHouses>(static_cast<size_t>(n), HomeHouses{n, -n, n % 2 == 0});
        p.cooldownCars = std::vector<CooldownCar>(
            static_cast<size_t>(n), CooldownCar{n, Date(n * 1000LL, engine::DateKind::Utc)});
        cases.push_back({"lists of one size", p});
    }
    {
        PlayerData p = MonoSample();
        p.gameTime = Date(engine::DateTime::kMaxTicks, engine::DateKind::Local);
        p.carBuyingCoolDown = Date(1, engine::DateKind::Utc);
        (*p.cooldownCars)[0].date = Date(12345, engine::DateKind::Unspecified);
        // The text takes 300 + 2 + 3 + 4 = 309 bytes. That is over 127, so its length no longer
        // fits one prefix byte and is written as 0xB5 0x02. The three characters at the end need
        // two, three and four bytes in UTF-8.
        p.NumarInmatriculare = std::string(300, 'x') + "\xC8\x98\xE2\x82\xAC\xF0\x9F\x9A\x97";
        (*p.OwnedCars)[0].FuelAmount = -0.0f;
        (*p.OwnedCars)[1].FuelAmount = std::numeric_limits<float>::denorm_min();
        p.OwnedCars->push_back({-1, std::nullopt, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<float>::infinity()});
        cases.push_back({"extreme values, long unicode text, every date kind", p});
    }
    {
        PlayerData p = TypicalProfile();
        p.NumarInmatriculare = "";
        cases.push_back({"empty text is not null", p});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData back = RoundTrip(c.profile);
        EXPECT_EQ(back, c.profile);
        // Comparing the bytes as well catches a loss in decoding that a comparison of values may
        // overlook, such as -0.0f coming back as 0.0f.
        EXPECT_EQ(EncodeProfile(back), EncodeProfile(c.profile)) << "saving twice writes the same";
    }
}

// Comparing floats could not show this: a NaN is unequal even to itself, and -0.0f equals 0.0f.
// The test therefore looks at the raw bits and the sign.
TEST(ProfileCodec, KeepsTheBitsOfUnusualFuelValues) {
    PlayerData p = TypicalProfile();
    (*p.OwnedCars)[0].FuelAmount = std::bit_cast<float>(0x7FC01234u);  // a NaN with a payload
    (*p.OwnedCars)[1].FuelAmount = -0.0f;
    PlayerData back = RoundTrip(p);
    EXPECT_EQ(std::bit_cast<uint32_t>((*back.OwnedCars)[0].FuelAmount), 0x7FC01234u);
    EXPECT_TRUE(std::signbit((*back.OwnedCars)[1].FuelAmount));
}

// The runtime's own serializer (Mono, tests/game/profile/mono/ProfileInterop.cs) wrote this file
// for MonoSample(). Our encoder must produce exactly these bytes: record order, ids, class and
// member names, list capacities and versions, runs of nulls and date kinds.
TEST(ProfileCodec, EncodesExactlyLikeTheRuntimeSerializer) {
    // The same file serves both directions, so a change to MonoSample() or to the members of the
    // profile needs a newly written mono_sample.bin. An empty read stops the test before the
    // comparisons.
    auto golden =
        ReadBytes(std::filesystem::path(DS_SOURCE_DIR) / "tests/game/profile/data/mono_sample.bin");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(EncodeProfile(MonoSample()), golden);
    auto decoded = DecodeProfile(golden);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(*decoded.profile, MonoSample());
}

TEST(ProfileCodec, WritesTheHeaderLibraryAndRootFirst) {
    auto bytes = EncodeProfile(TypicalProfile());
    // Only the start of the stream is compared: header, library 2, then a class record (0x05) with
    // object id 1, the class name and the member count. The 22 has to change along with the number
    // of profile members.
    Nrbf expected;
    expected.Header(1)
        .Library(2, game::kProfileLibraryName)
        .U8(0x05)
        .I32(1)
        .Str("PlayerData")
        .I32(22);
    // std::equal reads as many bytes as the expected prefix has, so a shorter result has to stop
    // the test first.
    ASSERT_GE(bytes.size(), expected.b.size());
    EXPECT_TRUE(std::equal(expected.b.begin(), expected.b.end(), bytes.begin()));
    EXPECT_EQ(bytes.back(), 0x0B) << "the stream ends with the end record";
}

// C# stores an automatic property in a hidden field with such a name, and the serializer writes
// field names. The plain names must not turn up as names of their own, although their letters do
// occur inside the long ones.
TEST(ProfileCodec, WritesCooldownMembersAsBackingFields) {
    auto bytes = EncodeProfile(MonoSample());
    EXPECT_TRUE(ContainsName(bytes, "<CarId>k__BackingField"));
    EXPECT_TRUE(ContainsName(bytes, "<date>k__BackingField"));
    EXPECT_FALSE(ContainsName(bytes, "CarId"));
    EXPECT_FALSE(ContainsName(bytes, "date"));
}

TEST(ProfileCodec, WritesDatesWithTheirKindInTheTopBits) {
    struct Case {
        engine::DateKind kind;
        uint64_t top;
    };
    for (auto c : {Case{engine::DateKind::Unspecified, 0}, Case{engine::DateKind::Utc, 1},
                   Case{engine::DateKind::Local, 2}}) {
        PlayerData p;
        // The ticks leave the two top bits clear, so the kind can be added without touching them,
        // and all eight bytes differ, so a wrong byte order can't match. Local gives
        // 0x8123456789ABCDEF.
        p.gameTime = Date(0x0123456789ABCDEF, c.kind);
        auto bytes = EncodeProfile(p);
        uint64_t expected = 0x0123456789ABCDEFull | c.top << 62;
        std::vector<uint8_t> pattern;
        // The format stores numbers with the lowest byte first, so the pattern for Local starts
        // with 0xEF and ends with 0x81.
        for (int i = 0; i < 8; ++i) pattern.push_back(static_cast<uint8_t>(expected >> (8 * i)));
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()),
                  bytes.end())
            << "kind " << static_cast<int>(c.kind);
    }
}

// Streams from other writers of the format that must load the same as ours.
TEST(ProfileCodec, ReadsOtherWritersSpellings) {
    const PlayerData sample = MonoSample();
    const auto ours = EncodeProfile(sample);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::string coreLib =
        "System.Private.CoreLib, Version=8.0.0.0, Culture=neutral, PublicKeyToken=7cec85d7bea7798e";
    std::string mscorlib =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    std::string intList = Nrbf::kIntList;
    std::string coreIntList = intList;
    // This relies on kIntList spelling the mscorlib name exactly as above. Otherwise find returns
    // npos and replace throws std::out_of_range.
    coreIntList.replace(coreIntList.find(mscorlib), mscorlib.size(), coreLib);
    std::vector<Case> cases = {
        {"plain cooldown member names",
         ReplaceName(ReplaceName(ours, "<CarId>k__BackingField", "CarId"), "<date>k__BackingField",
                     "date")},
        {"another library name",
         ReplaceName(ours, game::kProfileLibraryName,
                     "Assembly-Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null")},
        {"list type names from the newer runtime", ReplaceName(ours, intList, coreIntList)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // If ReplaceName found nothing to replace, the case would decode our own bytes and pass
        // without having tried another spelling.
        ASSERT_NE(c.bytes, ours) << "the edit did not apply";
        auto result = DecodeProfile(c.bytes);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(*result.profile, sample);
    }
}

// Forms of the format our encoder does not use but the standard allows.
TEST(ProfileCodec, ReadsOtherValidRecordForms) {
    using N = Nrbf;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PlayerData expected;
    };
    std::vector<Case> cases;
    {
        // Records inline instead of by reference, an untyped record, an array of objects with
        // single nulls, a bare typed primitive and a library given just before its first use.
        N n;
        // Values follow a class record in the order of its members, so cash comes first as a boxed
        // 77 and the list record stands right behind it. In the three-slot array the first null is
        // the car's tuning list and the next two are free slots. After them come the list's size,
        // 1, and its version, 5, which leaves no trace in the result. The car's record lacks one
        // member, which stays 0.
        n.Header()
            .Class(1, "PlayerData",
                   {N::Obj("cash"), N::Sys("OwnedCars", N::RecordList("OwnedCar"))}, 0)
            .U8(0x08)
            .U8(N::kInt32)
            .I32(77)
            .ListClass(3, N::RecordList("OwnedCar"))
            .ObjectArray(4, 3)
            .Library(9, "Other")
            .UntypedClass(5, "OwnedCar", {"Id", "FuelAmount", "IdOptiuniDeTuning"}, 9)
            .U8(0x08)
            .U8(N::kInt32)
            .I32(42)
            .U8(0x08)
            .U8(N::kSingle)
            .I32(std::bit_cast<int32_t>(1.5f))
            .Null()
            .Null()
            .Null()
            .I32(1)
            .I32(5)
            .End();
        PlayerData p;
        p.cash = 77;
        p.OwnedCars = std::vector<OwnedCar>{{42, std::nullopt, 0, 1.5f}};
        cases.push_back({"inline and untyped records", n.b, p});
    }
    {
        // Two lists sharing one empty array, as the runtime writes new lists; the date's kind 3
        // is local time in an ambiguous daylight-saving hour.
        N n;
        // Both lists point forward to array 5, which comes last in the stream. List 4 is written
        // with only its id and the id of list 3, whose class description it borrows. The date has
        // both top bits set, which leaves 99 ticks and the kind Local.
        n.Header()
            .Library()
            .Class(1, "PlayerData",
                   {N::Sys("IdUnlockedCars", N::kIntList), N::Sys("OwnedLevels", N::kIntList),
                    N::Prim("gameTime", N::kDateTime)})
            .Ref(3)
            .Ref(4)
            .U64(3ull << 62 | 99)
            .ListClass(3, N::kIntList)
            .Ref(5)
            .I32(0)
            .I32(0)
            .ClassWithId(4, 3)
            .Ref(5)
            .I32(0)
            .I32(7)
            .IntArray(5, {})
            .End();
        PlayerData p;
        p.IdUnlockedCars = std::vector<int32_t>{};
        p.OwnedLevels = std::vector<int32_t>{};
        p.gameTime = Date(99, engine::DateKind::Local);
        cases.push_back({"shared empty array, ambiguous local date", n.b, p});
    }
    {
        // A huge list capacity made of one run of nulls costs nothing to read.
        N n;
        // The array claims 2147483647 slots and one record fills them all, so the decoder must not
        // reserve memory for the claimed length. The size of 0 makes the result an empty list, not
        // a missing one.
        n.Header()
            .Library()
            .Class(1, "PlayerData", {N::Sys("cooldownCars", N::RecordList("CooldownCar"))})
            .Ref(3)
            .ListClass(3, N::RecordList("CooldownCar"))
            .Ref(4)
            .I32(0)
            .I32(0)
            .ObjectArray(4, 0x7FFFFFFF)
            .Nulls(0x7FFFFFFF)
            .End();
        PlayerData p;
        p.cooldownCars = std::vector<CooldownCar>{};
        cases.push_back({"huge capacity of nulls", n.b, p});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = DecodeProfile(c.bytes);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(*result.profile, c.expected);
    }
}

// Tries each length from 0 up to one byte short of the whole, where only the end record is
// missing. A message is required too, so that a cut file never fails silently.
TEST(ProfileCodec, RejectsEveryTruncation) {
    auto bytes = EncodeProfile(MonoSample());
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto result = DecodeProfile(std::span(bytes.data(), n));
        ASSERT_FALSE(result.ok()) << "prefix of " << n << " bytes was accepted";
        ASSERT_FALSE(result.error.empty());
    }
}

TEST(ProfileCodec, SurvivesEveryFlippedByte) {
    // Whatever a flipped byte turns the file into, decoding must end with a profile or an
    // error; the sanitizers watch for anything worse.
    auto bytes = EncodeProfile(MonoSample());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The masks change the lowest bit, the highest bit and all bits of the byte, so counts and
        // ids are moved slightly as well as thrown far off.
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            auto copy = bytes;
            copy[i] ^= mask;
            auto result = DecodeProfile(copy);
            // Exactly one of the two may hold: a profile without an error text, or an error text
            // without a profile.
            EXPECT_NE(result.ok(), !result.error.empty()) << "byte " << i;
        }
    }
}

// Each stream is kept as small as it can be while still reaching the one check it is meant for.
// The expected text is only a part of the message, so the wording around it may change.
TEST(ProfileCodec, RejectsWhatItDoesNotUnderstand) {
    using N = Nrbf;
    auto base = [] { return N().Header().Library(); };
    // Starts a profile whose single member refers to object 3. The caller has to add that object;
    // the missing-object case below adds only the end record.
    auto withIntList = [&](std::string_view member) {
        N n = base();
        n.Class(1, "PlayerData", {N::Sys(std::string(member), N::kIntList)}).Ref(3);
        return n;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, "empty"});
    cases.push_back(
        {"text file", {'{', '"', 'c', 'a', 's', 'h', '"', '}'}, "serialization header"});
    // The header is spelled out to change the version: record type 0, root id 1, header id -1,
    // then 2 and 0 as major and minor version.
    cases.push_back(
        {"another format version", N().U8(0).I32(1).I32(-1).I32(2).I32(0).End().b, "version 2.0"});
    cases.push_back({"unknown record type", base().U8(0x2A).b, "unknown record type 0x2A"});
    cases.push_back({"method call record", base().U8(0x15).b, "method call"});
    cases.push_back({"second header", base().Header().b, "second stream header"});
    cases.push_back(
        {"no end record", base().Class(1, "PlayerData", {}).b, "end record is missing"});
    cases.push_back(
        {"data after the end", base().Class(1, "PlayerData", {}).End().U8(0).b, "after the end"});
    cases.push_back({"root missing", base().End().b, "not in the file"});
    cases.push_back(
        {"root of another class", base().Class(1, "Player", {}).End().b, "found Player"});
    cases.push_back(
        {"root is text", base().String(1, "PlayerData").End().b, "expected the profile"});
    // Each length byte carries seven bits, lowest first, so FF FF FF FF 07 means 2147483647, while
    // only a few bytes follow. The next case has 7F as its fifth byte, which sets bits that don't
    // fit a 32-bit length.
    cases.push_back(
        {"huge text length",
         N().Header().U8(0x0C).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).Str("abc").b,
         "ends inside a library record"});
    cases.push_back({"text length over five bytes",
                     N().Header().U8(0x0C).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).b,
                     "bad text length"});
    cases.push_back({"huge member count",
                     base().U8(0x05).I32(1).Str("PlayerData").I32(0x7FFFFFFF).b,
                     "too many members"});
    // Sixty members get past the limit that stops the case above, but only one name follows, so
    // the data must run out while the names are read.
    cases.push_back({"member count beyond the data",
                     base().U8(0x05).I32(1).Str("PlayerData").I32(60).Str("a").b, "ends inside"});
    // Taken at its word, the length would ask for about 8 GB of numbers, but only one number is
    // there. The length has to be held against the remaining bytes before memory is reserved.
    cases.push_back({"huge number array",
                     withIntList("OwnedLevels")
                         .ListClass(3, N::kIntList)
                         .Ref(4)
                         .I32(0)
                         .I32(0)
                         .U8(0x0F)
                         .I32(4)
                         .I32(0x7FFFFFFF)
                         .U8(8)
                         .I32(1)
                         .b,
                     "ends inside an array of numbers"});
    cases.push_back(
        {"negative array length", base().U8(0x0F).I32(4).I32(-1).U8(8).b, "negative length"});
    // Unlike the valid case with a huge capacity, no run of nulls fills the slots, so the end
    // record turns up where the first one belongs.
    cases.push_back({"huge object array without its slots",
                     base().ObjectArray(4, 0x7FFFFFFF).End().b,
                     "unexpected the end record inside an object"});
    cases.push_back({"run of nulls past the array", base().ObjectArray(4, 3).Nulls(4).End().b,
                     "past the end of an array"});
    cases.push_back(
        {"run of nulls in a class",
         base().Class(1, "PlayerData", {N::Text("NumarInmatriculare")}).Nulls(2).End().b,
         "outside an array"});
    cases.push_back({"array of doubles", base().U8(0x0F).I32(4).I32(1).U8(6).U64(0).End().b,
                     "unsupported array of primitive type 6"});
    cases.push_back(
        {"decimal value",
         base().Class(1, "PlayerData", {N::Obj("cash")}).U8(0x08).U8(5).Str("1").End().b,
         "unsupported primitive type 5"});
    // The record describes a rectangular array of rank 2 with lengths 1 and 1. Its shape is enough
    // to refuse it, however small it is.
    cases.push_back({"multi-dimensional array",
                     base().U8(0x07).I32(4).U8(2).I32(2).I32(1).I32(1).U8(2).End().b,
                     "unsupported array shape"});
    cases.push_back(
        {"undefined library", N().Header().Class(1, "PlayerData", {}, 7).End().b, "library id 7"});
    cases.push_back(
        {"library defined twice", base().Library().End().b, "library id 2 is defined twice"});
    // The list refers to array 4, but the array comes with the list's own id 3. The repeated id
    // must be reported, not the missing object 4.
    cases.push_back({"object id defined twice",
                     withIntList("OwnedLevels")
                         .ListClass(3, N::kIntList)
                         .Ref(4)
                         .I32(0)
                         .I32(0)
                         .IntArray(3, {})
                         .End()
                         .b,
                     "object id 3 is defined twice"});
    cases.push_back({"class record refers to a missing description",
                     base().ClassWithId(1, 5).End().b, "not an earlier class record"});
    // The root stands in as its own car list. Following references without noting which objects
    // are still open would never end here or in the next case, where a list is its own items
    // array.
    cases.push_back({"profile refers to itself",
                     base()
                         .Class(1, "PlayerData", {N::Sys("OwnedCars", N::RecordList("OwnedCar"))})
                         .Ref(1)
                         .End()
                         .b,
                     "object 1 refers back to itself"});
    cases.push_back(
        {"list holds itself as its items",
         withIntList("OwnedLevels").ListClass(3, N::kIntList).Ref(3).I32(0).I32(0).End().b,
         "object 3 refers back to itself"});
    {
        N n = base();
        n.Class(1, "PlayerData", {N::Obj("cash")});
        // Each array has one slot, and the next array stands directly in it, so 40 levels open
        // before the null closes the innermost. That is past the limit of 32, which keeps a
        // recursive reader from using up the stack.
        for (int i = 0; i < 40; ++i) n.ObjectArray(10 + i, 1);
        n.Null().End();
        cases.push_back({"deep nesting", n.b, "nested more than 32 levels deep"});
    }
    cases.push_back({"reference to a missing object", withIntList("OwnedLevels").End().b,
                     "OwnedLevels: reference to object 3, which is not in the file"});
    cases.push_back({"unknown profile member",
                     base().Class(1, "PlayerData", {N::Prim("gold", N::kInt32)}).I32(5).End().b,
                     "PlayerData.gold: unknown member"});
    cases.push_back(
        {"member twice",
         base()
             .Class(1, "PlayerData", {N::Prim("cash", N::kInt32), N::Prim("cash", N::kInt32)})
             .I32(5)
             .I32(6)
             .End()
             .b,
         "PlayerData.cash: member appears twice"});
    cases.push_back(
        {"wrong member type",
         base().Class(1, "PlayerData", {N::Prim("isFirstTime", N::kInt32)}).I32(1).End().b,
         "PlayerData.isFirstTime: expected a Boolean"});
    // One tick above the maximum still leaves the kind bits at zero, so it is the range of the
    // ticks that fails and not the kind.
    cases.push_back({"date beyond the year 9999",
                     base()
                         .Class(1, "PlayerData", {N::Prim("gameTime", N::kDateTime)})
                         .U64(engine::DateTime::kMaxTicks + 1)
                         .End()
                         .b,
                     "date out of range"});
    // C0 AF is an overlong spelling of the slash, which UTF-8 forbids although its bits could be
    // decoded.
    cases.push_back({"text that is not UTF-8",
                     base()
                         .Class(1, "PlayerData", {N::Text("NumarInmatriculare")})
                         .String(3, "\xC0\xAF")
                         .End()
                         .b,
                     "not valid UTF-8"});
    // The member's declared type and the list record agree with each other, so only the type the
    // profile expects can reveal the mistake. The list is empty, so no item could reveal it
    // either.
    cases.push_back(
        {"list of the wrong element type",
         base()
             .Class(1, "PlayerData", {N::Sys("IdUnlockedCars", N::RecordList("OwnedCar"))})
             .Ref(3)
             .ListClass(3, N::RecordList("OwnedCar"))
             .Ref(4)
             .I32(0)
             .I32(0)
             .ObjectArray(4, 0)
             .End()
             .b,
         "IdUnlockedCars: expected a list of System.Int32, found a list of OwnedCar"});
    {
        // The element type is the right one and only its library is strange, which shows that the
        // library part of a type name is checked as well.
        std::string evilList = "System.Collections.Generic.List`1[[System.Int32, Evil]]";
        cases.push_back({"list of numbers from an unknown library",
                         base()
                             .Class(1, "PlayerData", {N::Sys("OwnedLevels", evilList)})
                             .Ref(3)
                             .ListClass(3, evilList)
                             .Ref(4)
                             .I32(0)
                             .I32(0)
                             .IntArray(4, {})
                             .End()
                             .b,
                         "unknown library Evil"});
    }
    cases.push_back(
        {"some other generic class",
         withIntList("OwnedLevels")
             .Class(3, "System.Collections.Generic.HashSet`1[[System.Int32, mscorlib]]", {}, 0)
             .End()
             .b,
         "expected a list, found System.Collections.Generic.HashSet"});
    // The size counts the used slots and may not exceed the array: 3 items can't come from 2
    // slots. The next case tries -1, which a comparison with the upper bound alone would let
    // through.
    cases.push_back({"list size beyond its array",
                     withIntList("OwnedLevels")
                         .ListClass(3, N::kIntList)
                         .Ref(4)
                         .I32(3)
                         .I32(0)
                         .IntArray(4, {1, 2})
                         .End()
                         .b,
                     "list size 3 does not fit"});
    cases.push_back({"negative list size",
                     withIntList("OwnedLevels")
                         .ListClass(3, N::kIntList)
                         .Ref(4)
                         .I32(-1)
                         .I32(0)
                         .IntArray(4, {1, 2})
                         .End()
                         .b,
                     "list size -1 does not fit"});
    cases.push_back({"list without items",
                     withIntList("OwnedLevels")
                         .Class(3, N::kIntList, {N::Prim("_size", N::kInt32)}, 0)
                         .I32(0)
                         .End()
                         .b,
                     "list without _items"});
    cases.push_back({"list with an extra member",
                     withIntList("OwnedLevels")
                         .Class(3, N::kIntList,
                                {N::Obj("_items"), N::Prim("_size", N::kInt32),
                                 N::Prim("_syncRoot", N::kInt32)},
                                0)
                         .Ref(4)
                         .I32(0)
                         .I32(0)
                         .IntArray(4, {})
                         .End()
                         .b,
                     "OwnedLevels._syncRoot: unknown list member"});
    // The size is 2, so both nulls count as entries. In the inline case above, the nulls lie
    // beyond the size and are only free slots.
    cases.push_back({"null car inside the list",
                     base()
                         .Class(1, "PlayerData", {N::Sys("OwnedCars", N::RecordList("OwnedCar"))})
                         .Ref(3)
                         .ListClass(3, N::RecordList("OwnedCar"))
                         .Ref(4)
                         .I32(2)
                         .I32(0)
                         .ObjectArray(4, 2)
                         .Null()
                         .Null()
                         .End()
                         .b,
                     "OwnedCars[0]: null entry"});
    cases.push_back({"number where a car belongs",
                     base()
                         .Class(1, "PlayerData", {N::Sys("OwnedCars", N::RecordList("OwnedCar"))})
                         .Ref(3)
                         .ListClass(3, N::RecordList("OwnedCar"))
                         .Ref(4)
                         .I32(1)
                         .I32(0)
                         .ObjectArray(4, 1)
                         .U8(0x08)
                         .U8(8)
                         .I32(1)
                         .End()
                         .b,
                     "OwnedCars[0]: expected a OwnedCar"});
    cases.push_back({"house where a car belongs",
                     base()
                         .Class(1, "PlayerData", {N::Sys("OwnedCars", N::RecordList("OwnedCar"))})
                         .Ref(3)
                         .ListClass(3, N::RecordList("OwnedCar"))
                         .Ref(4)
                         .I32(1)
                         .I32(0)
                         .ObjectArray(4, 1)
                         .Ref(5)
                         .Class(5, "HomeHouses", {})
                         .End()
                         .b,
                     "OwnedCars[0]: expected a car (OwnedCar), found HomeHouses"});
    {
        // One car referenced ten thousand times, each copy with a thousand tuning options.
        N n = base();
        // The 10000 references take 5 bytes each and the options 4000 bytes, so the file is about
        // 54 KB. Copied out for every car, the options would be ten million numbers. The limit
        // must therefore count what is expanded, not what is read.
        n.Class(1, "PlayerData", {N::Sys("OwnedCars", N::RecordList("OwnedCar"))})
            .Ref(3)
            .ListClass(3, N::RecordList("OwnedCar"))
            .Ref(4)
            .I32(10000)
            .I32(0)
            .ObjectArray(4, 10000);
        // Car 5 is described only after the array, so these are all forward references to one
        // object. None of them forms a circle, which is why the check for circles doesn't stop
        // this file.
        for (int i = 0; i < 10000; ++i) n.Ref(5);
        n.Class(5, "OwnedCar", {N::Sys("IdOptiuniDeTuning", N::kIntList)})
            .Ref(6)
            .ListClass(6, N::kIntList)
            .Ref(7)
            .I32(1000)
            .I32(0)
            .IntArray(7, std::vector<int32_t>(1000, 1))
            .End();
        cases.push_back(
            {"shared objects that expand without end", n.b, "expands to far more data"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = DecodeProfile(c.bytes);
        ASSERT_FALSE(result.ok());
        // Looking for the case's own text shows that the stream failed for the intended reason and
        // not at some earlier check.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << "error: " << result.error;
    }
}

TEST(ProfileCodec, MessagesShowHostileNamesEscaped) {
    using N = Nrbf;
    auto base = [] { return N().Header().Library(); };
    for (const hostile::Text& h : hostile::Texts()) {
        SCOPED_TRACE(h.what);
        // A name from the file can reach a message in three places: as the class of the root, as a
        // member of the profile and as the element type of a list. In the last one the member and
        // the list record carry the same name, so that the two don't contradict each other.
        const std::vector<uint8_t> files[] = {
            base().Class(1, h.text, {}).End().b,
            base().Class(1, "PlayerData", {N::Prim(h.text, N::kInt32)}).I32(5).End().b,
            base()
                .Class(1, "PlayerData", {N::Sys("IdUnlockedCars", N::RecordList(h.text))})
                .Ref(3)
                .ListClass(3, N::RecordList(h.text))
                .Ref(4)
                .I32(0)
                .I32(0)
                .ObjectArray(4, 0)
                .End()
                .b,
        };
        for (const auto& bytes : files) {
            auto result = DecodeProfile(bytes);
            ASSERT_FALSE(result.ok());
            // The message may quote the name, but only in a form that is fit to print, since it
            // comes straight from the file.
            EXPECT_TRUE(hostile::Printable(result.error)) << result.error;
        }
    }
}

}  // namespace
